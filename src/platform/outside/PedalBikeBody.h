#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class PedalBikeCrash;
class PedalBikeInput;
class Rigidbody;
class WheelCollider;

// The outside pedal bike: a rigid body on two wheel colliders, the rear one driven through a chain
// and a gearbox by the rider's legs. Each physics step it measures its speed, picks its gear from the
// cadence (the crank's rpm), drives the rear wheel with the torque the rider's legs give at that
// cadence, brakes both wheels, steers the front one (less at speed) and pushes against the air.
// A crashed bike (its crash controller says so) gets neither drive nor steering nor brakes.
class PedalBikeBody : public ComponentOf<PedalBikeBody> {
public:
    // Conversion of metres per second into miles per hour.
    static constexpr float kMsToMph = 2.2369363f;
    // Air density for the drag, kg/m^3 (sea level, 15 degrees C).
    static constexpr float kAirDensity = 1.225f;

    // The wheel colliders, the driven rear wheel first, then the steered front wheel.
    std::vector<Ref<WheelCollider>> wheelColliders;
    Ref<PedalBikeInput> input;  // the rider's input
    Ref<PedalBikeCrash> crash;  // the crash controller; none: the bike never crashes

    // Tuning, set in the scene.
    std::vector<float> gearRatios;     // rear-wheel turns per crank turn, lowest gear first
    float maxCrankTorque = 0.0f;       // N m the legs give at the crank from standstill
    float riderPower = 0.0f;           // W the legs keep up; the torque falls off above it
    float maxCadence = 0.0f;           // crank rpm at which the legs can give no more torque
    float shiftUpCadence = 0.0f;       // crank rpm above which the gearbox shifts up
    float shiftDownCadence = 0.0f;     // crank rpm below which it shifts down
    float shiftInterval = 0.0f;        // s between two shifts at least
    float brakeTorque = 0.0f;          // N m on each wheel at full brake
    float maxSteerAngle = 0.0f;        // degrees of front-wheel steer at standstill
    float highSpeedSteerAngle = 0.0f;  // degrees of steer left at steerLimitSpeed and above
    float steerLimitSpeed = 0.0f;      // m/s
    float dragArea = 0.0f;             // m^2, drag coefficient times frontal area of bike and rider

    // State, kept true every physics step.
    int numGears = 0;           // gears, from gearRatios
    int currentGear = 0;        // from 0
    bool isGrounded = false;    // the driven wheel touches the ground
    float currentSpeed = 0.0f;  // m/s along the bike's forward axis, negative rolling back
    float msToMph = kMsToMph;   // factor from m/s to mph
    float cadence = 0.0f;       // crank rpm from the rear wheel's spin

    void awake() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    void shiftGear(float dt);
    void drive(float pedal, float brake, float steer);

    Rigidbody* body_ = nullptr;
    float sinceShift_ = 0.0f;  // s since the last shift
};

}  // namespace lanesplit
