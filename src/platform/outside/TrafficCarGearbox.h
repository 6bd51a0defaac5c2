#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class AudioSource;
class WheelCollider;

// The outside gearbox of a car drive (TrafficCarDrive steps it every physics step, before it hands
// out torque). It reads the engine speed from the driven wheels through the engaged gear, shifts
// up and down at set engine speeds (never up while the driven wheels spin beyond `sliplimit`),
// and turns the throttle into wheel torque, cut at the limiter.
//
// Nitro: when its car touches a nitro pickup (a trigger carrying a NitroPickup), the gearbox adds
// the pickup's boost to its store, plays the pickup's sound and removes the pickup at once. While
// the store holds boost and the throttle is open, the engine torque is multiplied and the store
// runs down by the time spent boosting.
class TrafficCarGearbox : public ComponentOf<TrafficCarGearbox> {
public:
    std::vector<float> gearRatios;   // engine revolutions per wheel revolution of each forward gear, lowest first
    float finalDrive = 1.0f;         // further reduction after every gear, dimensionless
    float engineTorque = 0.0f;       // engine torque at full throttle, N m (flat up to the limiter)
    float reverseRatio = 0.0f;       // engine revolutions per wheel revolution in reverse
    float maxRpm = 0.0f;             // limiter: no torque at or above it, rpm
    float shiftUpRpm = 0.0f;         // shift up above this engine speed, rpm
    float shiftDownRpm = 0.0f;       // shift down below this engine speed, rpm
    float sliplimit = 0.0f;          // forward slip of the driven wheels counted as wheel spin, dimensionless
    float nitroTorqueFactor = 1.0f;  // engine torque multiplier while boosting
    Ref<AudioSource> pickupSource;   // plays a pickup's sound; none: silent

    int CurrentGear = 0;       // engaged forward gear, 0 = the lowest
    float EngineRpm = 0.0f;    // engine speed from the driven wheels through the engaged gear, rpm
    float forwardSlip = 0.0f;  // mean forward slip of the driven wheels' ground hits (0 in the air)
    float nitro = 0.0f;        // stored boost, seconds
    bool boosting = false;     // the last step used boost
    int nitroPickups = 0;      // pickups taken

    // One physics step: engine speed, wheel slip, shifting and the boost store, for a throttle
    // of `accel` (-1..1) over `seconds`.
    void step(const std::vector<Ref<WheelCollider>>& driven, float accel, bool reversing, float seconds);
    // Torque for each of `drivenCount` driven wheels at throttle `accel` (0..1), N m.
    float wheelTorque(float accel, int drivenCount) const;
    // Torque for each driven wheel in reverse at `accel` (0..1), N m, positive (the drive turns it back).
    float reverseWheelTorque(float accel, int drivenCount) const;

    void onTriggerEnter(Collider& other) override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
