#pragma once

namespace lanesplit {

// How a force or torque handed to a rigid body acts.
enum class ForceMode {
    Force,          // continuous, newtons (newton metres): spread over the next step, scaled by mass
    Acceleration,   // continuous, m/s^2 (rad/s^2): spread over the next step, mass ignored
    Impulse,        // instant, newton seconds: changes the velocity at once, scaled by mass
    VelocityChange  // instant, m/s (rad/s): changes the velocity at once, mass ignored
};

}  // namespace lanesplit
