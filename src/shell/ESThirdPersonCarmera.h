#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// A plain chase camera behind the target, following its position along a straight line or an
// arc. Runs every physics step, with the smoothed frame delta as its time factor.
class ESThirdPersonCarmera : public ComponentOf<ESThirdPersonCarmera> {
public:
    // How the position follows.
    enum class LerpType : std::int32_t {
        Linear = 0,     // straight-line interpolation
        spherical = 1,  // spherical interpolation about the world origin
    };

    // Object followed.
    Ref<GameObject> Target;
    // Position follow rate, lerp factor per second.
    float FollowSpeed = 50.0f;
    // Horizontal distance behind the target, units.
    float DistanceFromTarget = 4.0f;
    // Height of the view above the target, units.
    float HeightFromTarget = 2.0f;
    // Heading follow rate, lerp factor per second.
    float RotationDamping = 1.5f;
    // Height follow rate, lerp factor per second.
    float HeightDamping = 1.5f;
    // Look the target up by name.
    bool findbyname = false;
    // Name of the target object.
    std::string Gameobjname;
    // How the position follows.
    LerpType _lerptype = LerpType::spherical;

    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
