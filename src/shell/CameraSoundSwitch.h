#pragma once

#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Shows the helmet-view engine-sound set while the bike camera rig is in the helmet view, and the
// exterior set in every other view. Runs every frame; does nothing in the garage scene.
class CameraSoundSwitch : public ComponentOf<CameraSoundSwitch> {
public:
    // Build index of the garage scene.
    static constexpr int kGarageBuildIndex = 0;

    // The player's motorbike drive (only tested for presence).
    Ref<MotorbikeDrive> bikeDrive;
    // The bike camera rig whose view index is watched.
    Ref<RiderCameraRig> bikeCam;
    // Engine-sound set heard in the outside views.
    Ref<GameObject> exteriorSound;
    // Engine-sound set heard in the helmet view.
    Ref<GameObject> helmetSound;
    // View index of the helmet view.
    int helmetCameraID = 2;
    // View index last applied.
    int currentCam = 0;
    // True in the garage scene; the component then does nothing.
    bool IsGarage = false;

    // Applies the rig's current view to the two sound sets.
    void CameraSwitched();

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
