#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Camera;
class MotorbikeDrive;
class Transform;

// The outside camera rig of the player's motorbike: a ring of camera views the rider steps
// through, view 0 being the default one; the rider commands that drive its bike; and the bike
// reset after a crash.
class RiderCameraRig : public ComponentOf<RiderCameraRig> {
public:
    // One object per camera view, in switching order; only the active one is shown.
    std::vector<Ref<GameObject>> views;
    // Index of the active camera view.
    int Switch = 0;
    // The drive the rider commands go to.
    Ref<MotorbikeDrive> bikeScript;
    // The camera of the active view.
    Ref<Camera> CurrentCamera;

    // The rider changes view: the next one, back to view 0 after the last.
    void CameraSwitch();

    // Rider commands: each only stores its argument in bikeScript.
    void BikeAccelForward(float amount);  // accelFwd = amount
    void BikeAccelBack(float amount);     // accelBack = -amount
    void BikeSteer(float amount);         // steerAmount = amount
    void BikeHandBrake(bool flag);        // brake = flag
    void BikeShift(bool flag);            // shift = flag

    // Puts the crashed bike back on the road (see the source for the rules).
    void RestBike();

    void start() override;
    void visitFields(FieldVisitor& v) override;

private:
    void showActiveView();
};

}  // namespace lanesplit
