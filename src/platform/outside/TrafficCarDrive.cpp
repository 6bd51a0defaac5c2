/*
 * Turns the throttle, steering and handbrake inputs into wheel torques, brake torques and steer
 * angles, once per physics step. Measuring comes first, because the gearbox, pedal and steering
 * steps all work from the Accel, CurrentSpeed and reversing it leaves in the fields. Wheel lists
 * may hold empty references, which are skipped and not counted.
 */
#include "platform/outside/TrafficCarDrive.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/outside/TrafficCarFuel.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

// Needed before std::clamp, which would let a NaN through to the wheels; an infinite input also
// counts as 0, not as full.
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

int liveCount(const std::vector<Ref<WheelCollider>>& wheels) {
    int count = 0;
    for (const Ref<WheelCollider>& wheel : wheels) count += wheel ? 1 : 0;
    return count;
}

}  // namespace

void TrafficCarDrive::fixedUpdate() {
    if (!body) return;
    const float seconds = time().deltaTime();
    measure(seconds);
    // With usefuel set, a missing fuel store counts as an empty one.
    const bool fuelled = !usefuel || (fuelmanager && !fuelmanager->Empty);
    if (gearbox) gearbox->step(drivenWheels, Accel, reversing, seconds);
    pedal(fuelled);
    steer(seconds);
    const Vector3 velocity = body->velocity();
    // Velocity times its own length gives a force that grows with the square of speed, pointing
    // against the motion: airDrag 0.4 at 30 m/s gives 360 N.
    if (airDrag > 0.0f) body->addForce(velocity * (-airDrag * velocity.magnitude()));
    // Drawn last, so the step that empties the tank still drives and the next one finds it empty.
    if (usefuel && fuelmanager && fuelled) fuelmanager->consume(Accel, seconds);
}

void TrafficCarDrive::measure(float seconds) {
    const Vector3 velocity = body->velocity();
    const float speed = velocity.magnitude();
    CurrentSpeed = speed * kSpeedUnit;
    // Only a speed driven on the ground is a top speed, never a jump's or a fall's.
    bool onGround = false;
    for (const Ref<WheelCollider>& wheel : drivenWheels) onGround = onGround || (wheel && wheel->isGrounded);
    if (onGround) topSpeed = std::max(topSpeed, CurrentSpeed);
    // Uses the body's whole speed, so reversing, sliding and flying add distance too.
    odometer += static_cast<double>(speed) * seconds;
    float rpm = 0.0f;
    const int count = liveCount(drivenWheels);
    for (const Ref<WheelCollider>& wheel : drivenWheels) rpm += wheel ? wheel->rpm : 0.0f;
    // The mean is signed: wheels at 300 and -100 rpm give 100.
    Rpm = count > 0 ? rpm / static_cast<float>(count) : 0.0f;
    Accel = std::clamp(finiteOrZero(throttleInput), -1.0f, 1.0f);

    // Signed, unlike CurrentSpeed, so a car already rolling backwards is below a positive
    // reverseEngageSpeed however fast it rolls.
    const float forwardSpeed = Vector3::dot(velocity, transform().forward()) * kSpeedUnit;
    // Throttle, or letting go at a standstill, ends reversing; braking from a crawl starts it.
    if (Accel > 0.0f || (Accel == 0.0f && CurrentSpeed < standstillSpeed)) reversing = false;
    else if (Accel < 0.0f && forwardSpeed < reverseEngageSpeed) reversing = true;
}

void TrafficCarDrive::pedal(bool engineRunning) {
    Neutral = !engineRunning || (Accel == 0.0f && CurrentSpeed < standstillSpeed);
    const int driven = liveCount(drivenWheels);
    float motor = 0.0f;
    float brake = 0.0f;
    if (engineRunning && gearbox && Accel > 0.0f) motor = gearbox->wheelTorque(Accel, driven);
    else if (engineRunning && gearbox && reversing) motor = -gearbox->reverseWheelTorque(-Accel, driven);
    else if (Accel < 0.0f && !reversing) brake = brakeTorque * -Accel;
    // Written even when 0, so the torque of the step before doesn't stay on the wheels once the
    // pedal is let go.
    for (const Ref<WheelCollider>& wheel : drivenWheels) {
        if (wheel) wheel->motorTorque = motor;
    }
    for (const Ref<WheelCollider>& wheel : brakedWheels) {
        if (wheel) wheel->brakeTorque = brake;
    }
    if (handbrakeInput) {
        for (const Ref<WheelCollider>& wheel : handbrakeWheels) {
            // Comes after the pedal's brakes, which would overwrite it on a shared wheel; the
            // larger torque wins, so the handbrake never weakens a harder pedal.
            if (wheel) wheel->brakeTorque = std::max(wheel->brakeTorque, handbrakeTorque);
        }
    }
}

void TrafficCarDrive::steer(float seconds) {
    // A limit speed of 0 or below avoids the division and leaves maxSteerAngle at every speed.
    const float share = steerLimitSpeed > 0.0f ? Mathf::clamp01(CurrentSpeed / steerLimitSpeed) : 0.0f;
    // With 35 and 10 degrees and a limit speed of 100, a car at 50 may steer 22.5 degrees.
    const float limit = Mathf::lerp(maxSteerAngle, highSpeedSteerAngle, share);
    const float target = std::clamp(finiteOrZero(steerInput), -1.0f, 1.0f) * limit;
    for (const Ref<WheelCollider>& wheel : steeredWheels) {
        if (wheel) wheel->steerAngle = Mathf::moveTowards(wheel->steerAngle, target, steerSpeed * seconds);
    }
}

void TrafficCarDrive::visitFields(FieldVisitor& v) {
    v.required("body", body);
    v.field("gearbox", gearbox);
    v.field("drivenWheels", drivenWheels);
    v.field("steeredWheels", steeredWheels);
    v.field("brakedWheels", brakedWheels);
    v.field("handbrakeWheels", handbrakeWheels);
    v.field("maxSteerAngle", maxSteerAngle);
    v.field("highSpeedSteerAngle", highSpeedSteerAngle);
    v.field("steerLimitSpeed", steerLimitSpeed);
    v.field("steerSpeed", steerSpeed);
    v.field("brakeTorque", brakeTorque);
    v.field("handbrakeTorque", handbrakeTorque);
    v.field("reverseEngageSpeed", reverseEngageSpeed);
    v.field("standstillSpeed", standstillSpeed);
    v.field("airDrag", airDrag);
    v.field("usefuel", usefuel);
    v.field("fuelmanager", fuelmanager);
    v.field("throttleInput", throttleInput);
    v.field("steerInput", steerInput);
    v.field("handbrakeInput", handbrakeInput);
    // Accel, Rpm, CurrentSpeed and Neutral are recomputed each step, while odometer and topSpeed
    // build on the value they hold.
    v.field("Accel", Accel);
    v.field("Rpm", Rpm);
    v.field("CurrentSpeed", CurrentSpeed);
    v.field("Neutral", Neutral);
    v.field("reversing", reversing);
    v.field("odometer", odometer);
    v.field("topSpeed", topSpeed);
}

}  // namespace lanesplit
