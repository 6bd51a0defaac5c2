/*
 * Turns rider input into wheel torques, steering and drag in physics steps. awake() counts the
 * gears; fixedUpdate() then measures speed and cadence, lets shiftGear() choose the gear and has
 * drive() write to the wheel colliders. The order matters, since shiftGear() and drive() both read
 * the cadence measured in the same step.
 */
#include "platform/outside/PedalBikeBody.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/outside/PedalBikeCrash.h"
#include "platform/outside/PedalBikeInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

constexpr float kRpmToRadPerSecond = 2.0f * Mathf::PI / 60.0f;

// NaN or infinity counts as 0, so it can't spread into the gear choice and the torques.
float finiteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

void PedalBikeBody::awake() {
    numGears = static_cast<int>(gearRatios.size());
    // With no gears the upper bound stays 0, as std::clamp needs it not below the lower one;
    // fixedUpdate() then returns before it indexes gearRatios.
    currentGear = std::clamp(currentGear, 0, std::max(numGears - 1, 0));
    body_ = getComponent<Rigidbody>();
}

void PedalBikeBody::fixedUpdate() {
    if (!body_) body_ = getComponent<Rigidbody>();
    WheelCollider* rear = wheelColliders.empty() ? nullptr : wheelColliders[0].get();
    if (!body_ || !rear || numGears == 0) return;
    const float dt = time().deltaTime();
    isGrounded = rear->isGrounded;
    currentSpeed = Vector3::dot(body_->velocity(), transform().forward());
    const float ratio = gearRatios[static_cast<std::size_t>(currentGear)];
    // The wheel turns ratio times per crank turn: 240 wheel rpm at ratio 2 is a cadence of 120.
    cadence = ratio > 0.0f ? finiteOr0(rear->rpm) / ratio : 0.0f;
    shiftGear(dt);

    const PedalBikeInput* rider = input.get();
    const bool crashed = crash && crash->isCrashed;
    // A crashed or riderless bike still goes through drive() with zeros, which overwrites the last
    // step's torques and steering.
    const float v = rider && !crashed ? Mathf::clamp(finiteOr0(rider->vInput), -1.0f, 1.0f) : 0.0f;
    const float h = rider && !crashed ? Mathf::clamp(finiteOr0(rider->hInput), -1.0f, 1.0f) : 0.0f;
    drive(std::max(v, 0.0f), std::max(-v, 0.0f), h);

    // Air drag against the velocity, 1/2 rho CdA v^2.
    const Vector3 velocity = body_->velocity();
    const float speed = velocity.magnitude();
    // Velocity times speed gives the square: at 10 m/s with dragArea 0.5 the force is about 30.6
    // N.
    if (speed > 0.0f) body_->addForce(velocity * (-0.5f * kAirDensity * dragArea * speed));
}

void PedalBikeBody::shiftGear(float dt) {
    sinceShift_ += dt;
    // At most one gear changes per interval; sinceShift_ starts at 0, so the first shift waits
    // too.
    if (sinceShift_ < shiftInterval) return;
    int gear = currentGear;
    if (cadence > shiftUpCadence && gear < numGears - 1) ++gear;
    else if (cadence < shiftDownCadence && gear > 0) --gear;
    if (gear != currentGear) {
        currentGear = gear;
        sinceShift_ = 0.0f;
    }
}

void PedalBikeBody::drive(float pedal, float brake, float steer) {
    WheelCollider* rear = wheelColliders[0].get();
    WheelCollider* front = wheelColliders.size() > 1 ? wheelColliders[1].get() : nullptr;
    const float ratio = gearRatios[static_cast<std::size_t>(currentGear)];
    // The legs give their full torque up to the power limit, up to the up-shift cadence; from there
    // less and less, and none at the highest cadence. The chain divides the crank torque by the ratio.
    const float crankSpeed = std::max(cadence, 0.0f) * kRpmToRadPerSecond;
    float crankTorque = maxCrankTorque;
    // Torque is power over angular speed: 200 W at 60 rpm (6.28 rad/s) allows about 31.8 N m. A
    // still crank skips this limit, which also avoids dividing by zero.
    if (crankSpeed > 0.0f && riderPower > 0.0f) crankTorque = std::min(crankTorque, riderPower / crankSpeed);
    if (maxCadence > shiftUpCadence) {
        // With shiftUpCadence 90 and maxCadence 120, a cadence of 105 leaves half the torque.
        crankTorque *= Mathf::clamp01((maxCadence - cadence) / (maxCadence - shiftUpCadence));
    }
    rear->motorTorque = ratio > 0.0f ? pedal * crankTorque / ratio : 0.0f;
    rear->brakeTorque = brake * brakeTorque;
    if (!front) return;
    front->brakeTorque = brake * brakeTorque;
    // Rolling back counts like rolling forward. At half of steerLimitSpeed, angles of 40 and 10
    // give 25; without a positive limit speed, highSpeedSteerAngle applies throughout.
    const float limit = steerLimitSpeed > 0.0f ? std::fabs(currentSpeed) / steerLimitSpeed : 1.0f;
    front->steerAngle = steer * Mathf::lerp(maxSteerAngle, highSpeedSteerAngle, limit);
}

void PedalBikeBody::visitFields(FieldVisitor& v) {
    v.field("wheelColliders", wheelColliders);
    v.field("input", input);
    v.field("crash", crash);
    v.field("gearRatios", gearRatios);
    v.field("maxCrankTorque", maxCrankTorque);
    v.field("riderPower", riderPower);
    v.field("maxCadence", maxCadence);
    v.field("shiftUpCadence", shiftUpCadence);
    v.field("shiftDownCadence", shiftDownCadence);
    v.field("shiftInterval", shiftInterval);
    v.field("brakeTorque", brakeTorque);
    v.field("maxSteerAngle", maxSteerAngle);
    v.field("highSpeedSteerAngle", highSpeedSteerAngle);
    v.field("steerLimitSpeed", steerLimitSpeed);
    v.field("dragArea", dragArea);
    v.field("numGears", numGears);
    v.field("currentGear", currentGear);
    v.field("isGrounded", isGrounded);
    v.field("currentSpeed", currentSpeed);
    v.field("msToMph", msToMph);
    v.field("cadence", cadence);
}

}  // namespace lanesplit
