#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class RiderCameraRig;

// On the player's outside-driven bike: when the bike enters the trigger volume of a path node (an
// object with an ESNodeManager), that node becomes the camera rig's last passed node, where the
// rig's reset puts the bike after a crash.
class PassedNodeTracker : public ComponentOf<PassedNodeTracker> {
public:
    Ref<RiderCameraRig> rig;  // the rig to tell

    void onTriggerEnter(Collider& other) override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
