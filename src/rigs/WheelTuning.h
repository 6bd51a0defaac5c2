#pragma once

#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace lanesplit {

class WheelCollider;

// The settings of one wheel collider, as a scene gives them to a rig.
struct WheelTuning {
    float radius = 0.0f;                  // m
    float suspensionDistance = 0.0f;      // m of suspension travel
    JointSpring suspensionSpring;         // spring N/m, damper N s/m, target 0 (extended) .. 1 (compressed)
    float mass = 0.0f;                    // kg, for the wheel's spin inertia
    float wheelDampingRate = 0.0f;        // N m s: spin-damping torque per rad/s
    WheelFrictionCurve forwardFriction;   // grip along the wheel: slips dimensionless, values x load
    WheelFrictionCurve sidewaysFriction;  // grip across the wheel: slips dimensionless, values x load
    float rollingResistance = 0.0f;       // x load x radius: torque against the spin, dimensionless

    // Writes every setting into the collider.
    void applyTo(WheelCollider& wheel) const;
};

}  // namespace lanesplit
