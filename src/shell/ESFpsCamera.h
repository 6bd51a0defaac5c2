#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// A first-person view: horizontal drag turns its local yaw within a limit either side, and its
// roll settles on the roll of the target vehicle. Runs every frame.
class ESFpsCamera : public ComponentOf<ESFpsCamera> {
public:
    // The vehicle whose orientation feeds the roll.
    Ref<GameObject> Target;
    // Factor of the roll smoothing time (times the frame delta).
    float SmoothSpeed = 0.125f;
    // Greatest yaw either side, degrees.
    float mouseXclamp = 60.0f;
    // Look the target up by name.
    bool findbyname = false;
    // Name of the target object.
    std::string Gameobjname;
    // Yaw, degrees, kept in -mouseXclamp .. mouseXclamp.
    float mouseX = 0.0f;
    // Roll, degrees.
    float mouseY = 0.0f;
    // Velocity state of the roll smoothing, degrees per second.
    float Yorientationvelocity = 0.0f;
    // Roll toward which mouseY settles, degrees: the target's roll, signed, in -180 .. 180.
    float vehiclerotation = 0.0f;

    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
