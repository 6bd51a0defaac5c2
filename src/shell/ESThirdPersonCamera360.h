#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// A chase camera the player orbits around the target: horizontal drag turns the view around it,
// vertical drag raises the view up to a limit. Runs every physics step.
class ESThirdPersonCamera360 : public ComponentOf<ESThirdPersonCamera360> {
public:
    // Object followed.
    Ref<GameObject> Target;
    // Horizontal distance behind the target, units.
    float DistanceFromTarget = 7.0f;
    // Position follow rate, lerp factor per second.
    float FollowSpeed = 50.0f;
    // Gain of the drag input, degrees (or units of height) per unit of drag per second.
    float Sensitivity = 5.0f;
    // Heading follow rate, lerp factor per second.
    float RotationDamping = 2.5f;
    // Height follow rate, lerp factor per second.
    float HeightDamping = 2.5f;
    // Look the target up by name.
    bool findbyname = false;
    // Name of the target object.
    std::string Gameobjname;
    // Greatest height of the view above the target, units.
    float ClampValue = 2.0f;
    // Current height offset above the target (= -mouseY), units.
    float HeightFromTarget = 0.0f;
    // Heading offset (= mouseX), degrees.
    float rottarget = 0.0f;
    // Upper clamp bound of mouseY; never changes.
    float lowerbound = 0.0f;
    // Accumulated horizontal drag, degrees of orbit.
    float mouseX = 0.0f;
    // Accumulated vertical drag, kept in -ClampValue .. lowerbound.
    float mouseY = 0.0f;

    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
