#pragma once

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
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
    // The camera of the active view; kept to the active view's camera as the views switch.
    Ref<Camera> CurrentCamera;

    // Bike reset settings, scene values.
    float restDelay = 0.0f;   // s of real time after a reset in which another request is ignored
    float restPush = 0.0f;    // m/s: the upward push the reset gives the bike
    float restHeight = 0.0f;  // m above the node's position at which the reset puts the bike's root
    // The path node the player passed last, written by a component on the bike that watches the
    // node triggers (this layer knows no path nodes). Until the bike passes one (or in a scene
    // without nodes) the reset falls back to the pose the bike had when the rig started.
    Ref<Transform> lastPassedNode;

    // The rider changes view: the next one, back to view 0 after the last.
    void CameraSwitch();

    // Rider commands: each only stores its argument in bikeScript.
    void BikeAccelForward(float amount);  // accelFwd = amount
    void BikeAccelBack(float amount);     // accelBack = -amount
    void BikeSteer(float amount);         // steerAmount = amount
    void BikeHandBrake(bool flag);        // brake = flag
    void BikeShift(bool flag);            // shift = flag, and shiftCommand = flag

    // Puts the crashed bike back on the road. The time scale goes back to 1 on every call; a call
    // within restDelay seconds (real time) of the previous reset does nothing else. Otherwise the
    // bike gets the upward push as its only motion (the crash's velocities are dropped), then
    // stands restHeight above lastPassedNode turned to that node's rotation (without a node: in
    // the pose it had when the rig started), and its drive is reset as a freshly placed bike's.
    void RestBike();
    // Resets done (requests ignored within the delay not counted).
    int restCount() const { return restCount_; }

    void start() override;
    // A scene left during a crash's slow motion would leave the next one slowed, as the sequence
    // that ends it goes with its scene: the rig gives back full time as it goes.
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    void showActiveView();

    Vector3 startPosition_;
    Quaternion startRotation_;
    double lastRest_ = 0.0;  // unscaled clock at the last reset
    int restCount_ = 0;
};

}  // namespace lanesplit
