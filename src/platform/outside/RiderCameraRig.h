#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The outside camera rig of the player's motorbike: a ring of camera views the rider steps
// through, view 0 being the default one.
class RiderCameraRig : public ComponentOf<RiderCameraRig> {
public:
    // One object per camera view, in switching order; only the active one is shown.
    std::vector<Ref<GameObject>> views;
    // Index of the active camera view.
    int Switch = 0;

    // The rider changes view: the next one, back to view 0 after the last.
    void CameraSwitch();

    void start() override;
    void visitFields(FieldVisitor& v) override;

private:
    void showActiveView();
};

}  // namespace lanesplit
