#include "platform/outside/MotorbikeDrive.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/physics/LeanController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kGravity = 9.81f;             // m/s^2
constexpr float kDegrees = 57.2957795f;       // degrees per radian
constexpr float kStopped = 1.0f;              // km/h: below it the bike counts as standing
constexpr float kThrottleOff = 0.05f;         // a throttle below this is read as closed
constexpr float kRpmPerRadPerS = 9.5492966f;  // revolutions per minute in one radian per second

}  // namespace

void MotorbikeDrive::BikeSetting::visitFields(FieldVisitor& v) {
    v.field("MainBody", MainBody);
    v.field("frontWheel", frontWheel);
    v.field("rearWheel", rearWheel);
    v.field("LimitForwardSpeed", LimitForwardSpeed);
    v.field("LimitBackwardSpeed", LimitBackwardSpeed);
    v.field("idleRPM", idleRPM);
    v.field("maxRPM", maxRPM);
    v.field("shiftUpRPM", shiftUpRPM);
    v.field("shiftDownRPM", shiftDownRPM);
    v.field("shiftTime", shiftTime);
    v.field("maxEngineTorque", maxEngineTorque);
    v.field("brakeTorque", brakeTorque);
    v.field("maxSteerAngle", maxSteerAngle);
    v.field("highSpeedSteerAngle", highSpeedSteerAngle);
    v.field("maxLeanAngle", maxLeanAngle);
    v.field("gears", gears);
    v.field("firstGearRatio", firstGearRatio);
    v.field("reverseTorque", reverseTorque);
    v.field("airDrag", airDrag);
    v.field("steerSpeed", steerSpeed);
    v.field("wheelieControl", wheelieControl);
}

void MotorbikeDrive::BikeSounds::visitFields(FieldVisitor& v) {
    v.field("IdleEngine", IdleEngine);
    v.field("LowEngine", LowEngine);
    v.field("HighEngine", HighEngine);
}

void MotorbikeDrive::start() {
    body_ = getComponent<Rigidbody>();
    balance_ = getComponent<LeanController>();
    const WheelCollider* front = bikeSetting.frontWheel.get();
    const WheelCollider* rear = bikeSetting.rearWheel.get();
    if (front && rear) {
        wheelbase_ = Vector3::distance(front->transform().position(), rear->transform().position());
    }
    measure();
}

void MotorbikeDrive::ResetDrive() {
    currentGear = 0;
    shift = false;
    shiftTimer_ = 0.0f;
    shiftTarget_ = 0;
    motorRPM = 0.0f;
    steer = 0.0f;
    Backward = false;
    for (WheelCollider* wheel : {bikeSetting.frontWheel.get(), bikeSetting.rearWheel.get()}) {
        if (!wheel) continue;
        wheel->motorTorque = 0.0f;
        wheel->brakeTorque = 0.0f;
        wheel->steerAngle = 0.0f;
        wheel->rpm = 0.0f;
    }
}

void MotorbikeDrive::fixedUpdate() {
    const float dt = time().deltaTime();
    measure();
    runGearbox(dt);
    applySteering(dt);
    applyWheels();
    applyDrag();
    // The rider's balance holds the bike only while the rider is on it.
    if (LeanController* balance = balance_.get()) {
        if (balance->enabled() == crash) balance->setEnabled(!crash);
    }
    activeControl = !crash;
}

// Speed, direction, ground contact and the engine speed the rear wheel gives through the gear.
void MotorbikeDrive::measure() {
    const Rigidbody* body = body_.get();
    const Vector3 velocity = body ? body->velocity() : Vector3::zero();
    speed = velocity.magnitude() * kMsToKmh;
    forwardSpeed_ = Vector3::dot(velocity, transform().forward());
    const WheelCollider* front = bikeSetting.frontWheel.get();
    const WheelCollider* rear = bikeSetting.rearWheel.get();
    grounded = front && rear && front->isGrounded && rear->isGrounded;

    const int gearCount = static_cast<int>(bikeSetting.gears.size());
    currentGear = std::clamp(currentGear, 0, std::max(0, gearCount - 1));
    const float ratio = gearCount > 0 ? bikeSetting.gears[static_cast<std::size_t>(currentGear)] : 1.0f;
    const float wheelRpm = rear ? std::fabs(rear->rpm) : 0.0f;
    const float engine = std::max(bikeSetting.idleRPM, wheelRpm * bikeSetting.firstGearRatio * ratio);
    motorRPM = std::clamp(engine, bikeSetting.idleRPM, std::max(bikeSetting.idleRPM, bikeSetting.maxRPM)) -
               bikeSetting.idleRPM;
    // What the engine would turn with the rear tyre rolling at the road speed: the gearbox shifts
    // on this, so a wheel spinning in the air or against a wall does not run it up the gears.
    const float rollingRpm =
        rear && rear->radius > 0.0f ? std::fabs(forwardSpeed_) / rear->radius * kRpmPerRadPerS : 0.0f;
    roadRPM_ = std::max(0.0f, rollingRpm * bikeSetting.firstGearRatio * ratio - bikeSetting.idleRPM);
}

// The automatic box: up above shiftUpRPM, down below shiftDownRPM (of the engine speed the road
// speed gives), a change taking shiftTime with no drive; in reverse it only shifts down.
void MotorbikeDrive::runGearbox(float dt) {
    const int last = std::max(0, static_cast<int>(bikeSetting.gears.size()) - 1);
    if (shiftTimer_ > 0.0f) {
        shiftTimer_ -= dt;
    } else if (!Backward && currentGear < last && roadRPM_ > bikeSetting.shiftUpRPM) {
        shiftTarget_ = currentGear + 1;
        shiftTimer_ = bikeSetting.shiftTime;
    } else if (currentGear > 0 && roadRPM_ < bikeSetting.shiftDownRPM) {
        shiftTarget_ = currentGear - 1;
        shiftTimer_ = bikeSetting.shiftTime;
    } else {
        shiftTarget_ = currentGear;
    }
    if (shiftTimer_ <= 0.0f) {
        shiftTimer_ = 0.0f;
        currentGear = std::clamp(shiftTarget_, 0, last);
    }
    shift = shiftTimer_ > 0.0f;
}

float MotorbikeDrive::rearTorqueInGear() const {
    if (bikeSetting.gears.empty()) return bikeSetting.maxEngineTorque;
    return bikeSetting.maxEngineTorque * bikeSetting.gears[static_cast<std::size_t>(currentGear)];
}

// Throttle, brakes and reverse at the wheels.
void MotorbikeDrive::applyWheels() {
    WheelCollider* front = bikeSetting.frontWheel.get();
    WheelCollider* rear = bikeSetting.rearWheel.get();
    if (!front || !rear) return;
    const float throttle = std::clamp(accelFwd, 0.0f, 1.0f);
    const float lever = std::clamp(-accelBack, 0.0f, 1.0f);  // accelBack is stored 0..-1

    // Reverse engages from a standstill on the brake alone and lasts while the brake is held.
    if (crash || MustBrake || throttle >= kThrottleOff || lever <= 0.0f) Backward = false;
    else if (speed < kStopped) Backward = true;

    float motor = 0.0f;
    float frontBrake = 0.0f;
    float rearBrake = 0.0f;
    if (crash) {
        // The riderless bike: nothing drives or brakes it.
    } else if (MustBrake) {
        frontBrake = bikeSetting.brakeTorque;
        rearBrake = bikeSetting.brakeTorque;
    } else if (Backward) {
        if (-forwardSpeed_ * kMsToKmh < bikeSetting.LimitBackwardSpeed) motor = -lever * bikeSetting.reverseTorque;
    } else {
        frontBrake = lever * bikeSetting.brakeTorque;
        rearBrake = lever * bikeSetting.brakeTorque;
        const bool limited = forwardSpeed_ * kMsToKmh >= bikeSetting.LimitForwardSpeed ||
                             motorRPM + bikeSetting.idleRPM >= bikeSetting.maxRPM;
        // No drive while the rear tyre is off the ground: it would only spin up in the air and bite
        // with a jolt as it lands.
        if (lever <= 0.0f && !shift && !limited && rear->isGrounded && !wheelieCut()) {
            motor = throttle * rearTorqueInGear();
        }
    }
    if (brake && !crash) rearBrake = bikeSetting.brakeTorque;
    rear->motorTorque = motor;
    front->motorTorque = 0.0f;
    front->brakeTorque = frontBrake;
    rear->brakeTorque = rearBrake;
}

// The wheelie control: the front wheel is off the ground and the nose up past wheelieControl.
bool MotorbikeDrive::wheelieCut() const {
    const WheelCollider* front = bikeSetting.frontWheel.get();
    if (bikeSetting.wheelieControl <= 0.0f || !front || front->isGrounded) return false;
    const float noseUp = std::asin(std::clamp(transform().forward().y, -1.0f, 1.0f)) * kDegrees;
    return noseUp > bikeSetting.wheelieControl;
}

// The most the bar may turn at this speed: from maxSteerAngle at a standstill towards
// highSpeedSteerAngle at the top speed, and no more than a steady turn at maxLeanAngle needs
// (lean = atan(v^2 tan(steer) / (wheelbase g))).
float MotorbikeDrive::steerLimit() const {
    const float top = std::max(bikeSetting.LimitForwardSpeed, 1.0f);
    float limit = Mathf::lerp(bikeSetting.maxSteerAngle, bikeSetting.highSpeedSteerAngle, speed / top);
    const float v = speed / kMsToKmh;
    if (v > 1.0f && wheelbase_ > 0.0f && bikeSetting.maxLeanAngle > 0.0f) {
        const float lean = std::tan(bikeSetting.maxLeanAngle / kDegrees);
        limit = std::min(limit, std::atan(lean * wheelbase_ * kGravity / (v * v)) * kDegrees);
    }
    return limit;
}

void MotorbikeDrive::applySteering(float dt) {
    const float target = crash ? 0.0f : std::clamp(steerAmount, -1.0f, 1.0f) * steerLimit();
    steer = Mathf::moveTowards(steer, target, bikeSetting.steerSpeed * dt);
    if (WheelCollider* front = bikeSetting.frontWheel.get()) front->steerAngle = steer;
}

void MotorbikeDrive::applyDrag() {
    Rigidbody* body = body_.get();
    if (!body || bikeSetting.airDrag <= 0.0f) return;
    const Vector3 velocity = body->velocity();
    const float v = velocity.magnitude();
    if (v > 0.0f) body->addForce(velocity * (-bikeSetting.airDrag * v));
}

void MotorbikeDrive::visitFields(FieldVisitor& v) {
    v.field("bikeSetting", bikeSetting);
    v.field("bikeSounds", bikeSounds);
    v.field("controlMode", controlMode);
    v.field("activeControl", activeControl);
    v.field("accelFwd", accelFwd);
    v.field("accelBack", accelBack);
    v.field("steerAmount", steerAmount);
    v.field("brake", brake);
    v.field("shift", shift);
    v.field("shiftCommand", shiftCommand);
    v.field("MustBrake", MustBrake);
    v.field("speed", speed);
    v.field("steer", steer);
    v.field("grounded", grounded);
    v.field("currentGear", currentGear);
    v.field("Backward", Backward);
    v.field("motorRPM", motorRPM);
    v.field("crash", crash);
    v.field("crashed", crashed);
}

}  // namespace lanesplit
