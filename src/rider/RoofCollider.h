#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// Switches off its whole object hierarchy (from the topmost ancestor down) on its first contact,
// logging the other object's name and then the root's followed by " DISABLED ".
class RoofCollider : public ComponentOf<RoofCollider> {
public:
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace lanesplit
