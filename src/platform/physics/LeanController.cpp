#include "platform/physics/LeanController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

constexpr float kDegrees = 57.2957795f;
// Below this ground speed the direction of travel is not defined well enough to follow, m/s.
constexpr float kSlideSpeed = 2.0f;
// From this ground speed up the lean follows the turn in full, m/s.
constexpr float kTurningSpeed = 5.0f;
// A rear drive below this share of the wheelie's most counts as the throttle eased.
constexpr float kEasedDrive = 0.98f;

}  // namespace

void LeanController::start() { body_ = getComponent<Rigidbody>(); }

void LeanController::fixedUpdate() {
    holding = false;
    damping = false;
    if (!body_ || !frontWheel || !rearWheel) return;
    const float dt = time().deltaTime();
    if (!(dt > 0.0f)) return;
    const Transform& frame = transform();
    Vector3 heading = frame.forward();
    heading.y = 0.0f;
    if (heading.sqrMagnitude() < 1e-6f) return;  // pointing straight up or down
    heading = heading.normalized();
    const Vector3 right = Vector3::cross(Vector3::up(), heading);
    const Vector3 up = frame.up();
    lean = std::atan2(Vector3::dot(up, right), up.y) * kDegrees;
    const float lastPitch = pitch;
    pitch = std::asin(std::clamp(frame.forward().y, -1.0f, 1.0f)) * kDegrees;
    pitchRate = pitchKnown_ ? (pitch - lastPitch) / dt : 0.0f;
    pitchKnown_ = true;

    // The lateral acceleration the tyres gave the body over the last step, smoothed.
    const Vector3 velocity = body_->velocity();
    if (velocityKnown_) {
        const float measured = Vector3::dot(velocity - lastVelocity_, right) / dt;
        const float blend = lateralSmoothing > 0.0f ? std::min(dt / lateralSmoothing, 1.0f) : 1.0f;
        lateralAcceleration += (measured - lateralAcceleration) * blend;
    }
    lastVelocity_ = velocity;
    velocityKnown_ = true;

    const float g = std::max(-engine().service<Physics>().gravity().y, 1e-3f);
    // Near standstill the body's sideways motion is its own wobble, not a turn: the target fades
    // to upright, as a rider's feet would hold it.
    const Vector3 ground{velocity.x, 0.0f, velocity.z};
    const float turning = std::min(ground.magnitude() / kTurningSpeed, 1.0f);
    targetLean = std::atan(lateralAcceleration * turning / g) * kDegrees;
    // A wheelie with the nose still rising after the drive eased: a nose-down torque about the
    // body's right axis slows it.
    const float drive = rearWheel->motorTorque;
    if (frontWheel->isGrounded) wheelieDrive_ = 0.0f;
    const bool eased = drive < wheelieDrive_ * kEasedDrive;
    wheelieDrive_ = std::max(wheelieDrive_, drive);
    if (wheelieDamping > 0.0f && eased && rearWheel->isGrounded && !frontWheel->isGrounded && pitch > wheeliePitch &&
        pitchRate > 0.0f && std::fabs(lean) < releaseLean) {
        const float nosedown = std::min(wheelieDamping * pitchRate, maxWheelieTorque);
        if (std::isfinite(nosedown)) {
            body_->addTorque(frame.right() * nosedown);
            damping = true;
        }
    }
    if (!frontWheel->isGrounded || !rearWheel->isGrounded) return;
    if (std::fabs(lean) > releaseLean || std::fabs(pitch) > releasePitch) return;

    const Vector3 travel{velocity.x, 0.0f, velocity.z};
    const float speed = travel.magnitude();
    slide =
        speed > kSlideSpeed ? std::atan2(Vector3::dot(travel, right), Vector3::dot(travel, heading)) * kDegrees : 0.0f;
    const float beyond = std::fabs(slide) - slideDeadband;
    if (beyond > 0.0f && slideStiffness > 0.0f) {
        const float yaw = std::min(slideStiffness * beyond, maxTorque);
        body_->addTorque(Vector3::up() * (slide > 0.0f ? yaw : -yaw));
    }

    const float rollRate = -Vector3::dot(body_->angularVelocity(), heading) * kDegrees;  // deg/s to the right
    const float torque =
        std::clamp(leanStiffness * (targetLean - lean) - leanDamping * rollRate, -maxTorque, maxTorque);
    if (!std::isfinite(torque)) return;
    // A torque along the heading rolls the body to the left.
    body_->addTorque(heading * -torque);
    holding = true;
}

void LeanController::visitFields(FieldVisitor& v) {
    v.field("frontWheel", frontWheel);
    v.field("rearWheel", rearWheel);
    v.field("leanStiffness", leanStiffness);
    v.field("leanDamping", leanDamping);
    v.field("maxTorque", maxTorque);
    v.field("releaseLean", releaseLean);
    v.field("releasePitch", releasePitch);
    v.field("lateralSmoothing", lateralSmoothing);
    v.field("slideDeadband", slideDeadband);
    v.field("slideStiffness", slideStiffness);
    v.field("wheeliePitch", wheeliePitch);
    v.field("wheelieDamping", wheelieDamping);
    v.field("maxWheelieTorque", maxWheelieTorque);
    v.field("lean", lean);
    v.field("targetLean", targetLean);
    v.field("lateralAcceleration", lateralAcceleration);
    v.field("slide", slide);
    v.field("holding", holding);
    v.field("pitch", pitch);
    v.field("pitchRate", pitchRate);
    v.field("damping", damping);
}

}  // namespace lanesplit
