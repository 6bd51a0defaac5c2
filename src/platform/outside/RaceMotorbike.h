#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Rigidbody;

// The outside race motorbike controller: a simple arcade bike on a rigid body whose roll and
// pitch the scene freezes. Every physics step the forward speed moves towards throttle x
// maxSpeed at `acceleration` (braking at `braking` when the throttle is closed), the heading turns
// at turnRate x steer scaled by how fast the bike goes, and `lean` follows the steering at
// leanRate. The race-bike rider reads currentSpeed and lean.
class RaceMotorbike : public ComponentOf<RaceMotorbike> {
public:
    // Settings, scene values.
    float maxSpeed = 0.0f;      // km/h at full throttle
    float acceleration = 0.0f;  // m/s^2 while the speed rises
    float braking = 0.0f;       // m/s^2 while it falls
    float turnRate = 0.0f;      // degrees per second of heading at full steer and maxSpeed
    float leanRate = 0.0f;      // lean units per second
    bool useMph = false;        // currentSpeed in miles per hour instead of km/h

    // Rider commands.
    float throttle = 0.0f;  // 0..1
    float steer = 0.0f;     // -1 (left) .. 1 (right)

    // State, written every physics step.
    float currentSpeed = 0.0f;  // forward speed in the unit useMph chooses, negative rolling back
    float lean = 0.0f;          // -1 (full left) .. 1 (full right)

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    Ref<Rigidbody> body_;
};

}  // namespace lanesplit
