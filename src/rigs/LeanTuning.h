#pragma once

namespace lanesplit {

class LeanController;

// The balance a two-wheeled rig is given, as a scene gives it: the settings of its lean
// controller. A stiffness of 0 means the rig gets none.
struct LeanTuning {
    float leanStiffness = 0.0f;     // N m of roll torque per degree of lean error
    float leanDamping = 0.0f;       // N m per degree per second of roll rate
    float maxTorque = 0.0f;         // N m, the most it applies
    float releaseLean = 0.0f;       // degrees either way beyond which it lets go
    float releasePitch = 0.0f;      // degrees nose up or down beyond which it lets go
    float lateralSmoothing = 0.0f;  // s, time constant of the lateral acceleration it follows
    float slideDeadband = 0.0f;     // degrees between heading and travel left alone
    float slideStiffness = 0.0f;    // N m of yaw torque per degree of slide beyond the dead band
    float wheeliePitch = 0.0f;      // degrees nose up from which it damps a rising wheelie
    float wheelieDamping = 0.0f;    // N m of nose-down torque per degree per second of nose-up pitch rate
    float maxWheelieTorque = 0.0f;  // N m, the most nose-down torque it applies in a wheelie

    bool enabled() const { return leanStiffness > 0.0f; }
    // Writes every setting into the controller (not its wheels).
    void applyTo(LeanController& controller) const;
};

}  // namespace lanesplit
