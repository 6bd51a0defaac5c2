#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Rigidbody;
class TrafficCarFuel;
class TrafficCarGearbox;
class WheelCollider;

// The outside car drive: a car on a rigid body and wheel colliders, driven by its inputs
// (throttleInput, steerInput, handbrakeInput), which an input component writes. Its state fields
// (Accel, Rpm, CurrentSpeed, Neutral) are kept true every physics step for the sound and other
// components that read them.
//
// Each physics step: the state is measured, the gearbox is stepped, then the pedal goes to the
// wheels: forward drive through the gearbox, the brakes, or reverse once the car stands and the
// pedal is held back; the handbrake locks its wheels; steering narrows with speed and turns at a
// set rate; air drag acts on the body. With `usefuel` the fuel store is drawn from while the
// engine runs, and an empty store gives no drive.
//
// Speeds are in the traffic driver's unit: m/s times kSpeedUnit (about km/h).
class TrafficCarDrive : public ComponentOf<TrafficCarDrive> {
public:
    static constexpr float kSpeedUnit = 3.6128316f;  // speed unit per m/s

    // Build and tuning, set in the scene.
    Ref<Rigidbody> body;
    Ref<TrafficCarGearbox> gearbox;
    std::vector<Ref<WheelCollider>> drivenWheels;     // take the engine's torque
    std::vector<Ref<WheelCollider>> steeredWheels;    // turned by the steering
    std::vector<Ref<WheelCollider>> brakedWheels;     // braked by the pedal
    std::vector<Ref<WheelCollider>> handbrakeWheels;  // locked by the handbrake
    float maxSteerAngle = 0.0f;                       // at standstill, degrees
    float highSpeedSteerAngle = 0.0f;                 // at steerLimitSpeed and above, degrees
    float steerLimitSpeed = 0.0f;                     // speed unit
    float steerSpeed = 0.0f;                          // the steered wheels turn at most this fast, degrees per second
    float brakeTorque = 0.0f;                         // per braked wheel at full pedal, N m
    float handbrakeTorque = 0.0f;                     // per handbrake wheel, N m
    float reverseEngageSpeed = 0.0f;  // below this forward speed a held-back pedal drives backwards, speed unit
    float standstillSpeed = 0.0f;     // below this speed with the pedal free the box is in neutral, speed unit
    float airDrag = 0.0f;             // air resistance: force = this x speed^2, kg/m
    bool usefuel = false;             // the engine draws from fuelmanager and stops when it is empty
    Ref<TrafficCarFuel> fuelmanager;  // the fuel store; needed with usefuel

    // Inputs, written by an input component.
    float throttleInput = 0.0f;   // -1..1: throttle above 0, brake (and reverse from a stand) below 0
    float steerInput = 0.0f;      // -1..1: sign of the steer angle, right positive
    bool handbrakeInput = false;  // true while the handbrake is held

    // State kept true every physics step.
    float Accel = 0.0f;         // the pedal as the drive takes it, -1..1
    float Rpm = 0.0f;           // mean rpm of the driven wheels, signed, forward positive
    float CurrentSpeed = 0.0f;  // the body's speed, speed unit
    bool Neutral = true;        // no gear engaged: standing with the pedal free, or no fuel
    bool reversing = false;     // driving backwards on the held-back pedal
    double odometer = 0.0;      // metres travelled
    float topSpeed = 0.0f;      // highest CurrentSpeed, speed unit

    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    void measure(float seconds);
    void pedal(bool engineRunning);
    void steer(float seconds);
};

}  // namespace lanesplit
