#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// The outside pedal bike's chase camera: after every frame it moves towards a point behind and
// above the bike it looks at (behind along the bike's heading, level), at followRate, and turns to
// look at the bike. With nothing to look at it stays where it is.
class PedalChaseCamera : public ComponentOf<PedalChaseCamera> {
public:
    Ref<Transform> lookAt;    // the bike followed
    float distance = 0.0f;    // m behind the bike
    float height = 0.0f;      // m above the bike
    float followRate = 0.0f;  // 1/s: share of the gap closed per second (lerp factor x dt)

    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
