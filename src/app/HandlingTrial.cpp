#include "app/HandlingTrial.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 180.0f / kPi;

Vector3 flat(Vector3 v) {
    const Vector3 f{v.x, 0.0f, v.z};
    const float length = f.magnitude();
    return length > 1e-6f ? f / length : Vector3::forward();
}

float surfaceSpeed(const WheelCollider& wheel) { return wheel.rpm / 60.0f * 2.0f * kPi * wheel.radius; }

}  // namespace

HandlingTrial::HandlingTrial(const SceneSource& scene) {
    scene.registerIn(engine_);
    engine_.random().setSeed(1);
    if (scene.loadNow(engine_)) return;
    for (KeyboardRiderInput* keyboard : engine_.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    GameObject* scenario = engine_.scene().find("gameScenario");
    record_ = scenario ? scenario->getComponent<controlHub>() : nullptr;
    bike_ = engine_.scene().findObjectOfType<BikeController>();
    body_ = bike_ ? bike_->getComponent<Rigidbody>() : nullptr;
    if (!body_) bike_ = nullptr;
    if (bike_) last_ = bike_->transform().position();
}

void HandlingTrial::moveTo(float x, float z) {
    Transform& root = bike_->transform();
    const Vector3 p = root.position();
    root.setPosition({x, p.y, z});
    last_ = root.position();
}

void HandlingTrial::settle(float seconds) {
    run(seconds, [](HandlingTrial&) { return true; });
}

void HandlingTrial::launch(float kmh) {
    const float speed = kmh / 3.6f;
    body_->setVelocity(flat(bike_->transform().forward()) * speed);
    body_->setAngularVelocity(Vector3::zero());
    for (WheelCollider* wheel : {&*bike_->coll_frontWheel, &*bike_->coll_rearWheel}) {
        wheel->rpm = speed / (2.0f * kPi * wheel->radius) * 60.0f;
    }
}

float HandlingTrial::run(float seconds, const std::function<bool(HandlingTrial&)>& rider) {
    const int frames = static_cast<int>(std::lround(seconds / kFrameDelta));
    for (int i = 0; i < frames; ++i) {
        if (!rider(*this)) return static_cast<float>(i) * kFrameDelta;
        engine_.runFrame(kFrameDelta);
        time_ += kFrameDelta;
        const Vector3 now = bike_->transform().position();
        distance_ += Vector3::distance(Vector3{now.x, 0.0f, now.z}, Vector3{last_.x, 0.0f, last_.z});
        last_ = now;
    }
    return static_cast<float>(frames) * kFrameDelta;
}

void HandlingTrial::stepOnce() {
    const long long steps = engine_.time().physicsStepCount();
    while (engine_.time().physicsStepCount() == steps) {
        run(kFrameDelta, [](HandlingTrial&) { return true; });
    }
}

float HandlingTrial::speedKmh() const { return bike_->bikeSpeed; }

float HandlingTrial::forwardSpeed() const {
    return Vector3::dot(body_->velocity(), flat(bike_->transform().forward()));
}

float HandlingTrial::noseUp() const {
    const Vector3 forward = bike_->transform().forward();
    return std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * kDegrees;
}

float HandlingTrial::leanRight() const {
    const Vector3 right = Vector3::cross(Vector3::up(), flat(bike_->transform().forward()));
    const Vector3 up = bike_->transform().up();
    return std::atan2(Vector3::dot(up, right), up.y) * kDegrees;
}

float HandlingTrial::yawRate() const { return body_->angularVelocity().y; }

float HandlingTrial::slideAngle() const {
    const Vector3 v = body_->velocity();
    if (Vector3{v.x, 0.0f, v.z}.magnitude() < 1.0f) return 0.0f;
    return Vector3::angle(flat(v), flat(bike_->transform().forward()));
}

bool HandlingTrial::frontGrounded() const { return bike_->coll_frontWheel->isGrounded; }
bool HandlingTrial::rearGrounded() const { return bike_->coll_rearWheel->isGrounded; }
float HandlingTrial::rearSlip() const { return bike_->coll_rearWheel->groundHit.forwardSlip; }
float HandlingTrial::frontSlip() const { return bike_->coll_frontWheel->groundHit.forwardSlip; }

float HandlingTrial::rearSpinRatio() const {
    const float road = std::fabs(forwardSpeed());
    return road > 0.5f ? surfaceSpeed(*bike_->coll_rearWheel) / road : 1.0f;
}

}  // namespace lanesplit
