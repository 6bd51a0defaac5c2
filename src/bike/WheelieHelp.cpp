#include "bike/WheelieHelp.h"

#include <charconv>
#include <string>

#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// Nose-up pitch window (world Euler x, degrees, exclusive) in which the torque acts.
constexpr float kPitchFrom = 250.0f;
constexpr float kPitchTo = 330.0f;
// Nose-down torque about the world x axis, N m.
constexpr float kNoseDownTorque = 500.0f;

std::string shortest(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

void WheelieHelp::start() { rb = getComponent<Rigidbody>(); }

void WheelieHelp::update() {
    if (rearWheel->isGrounded && !frontWheel->isGrounded) rb->setConstraints(RigidbodyConstraints::FreezeRotationY);
}

void WheelieHelp::fixedUpdate() {
    if (!rearWheel->isGrounded) return;
    const float pitch = transform().eulerAngles().x;
    if (pitch > kPitchFrom && pitch < kPitchTo) {
        log().error(shortest(pitch));
        rb->addTorque({kNoseDownTorque, 0.0f, 0.0f}, ForceMode::Force);
    }
}

void WheelieHelp::visitFields(FieldVisitor& v) {
    v.field("rearWheel", rearWheel);
    v.field("frontWheel", frontWheel);
}

}  // namespace lanesplit
