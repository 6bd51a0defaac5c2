/*
 * Steers the bike by writing velocities straight onto its rigid body instead of applying forces.
 * Each step starts from the body's real velocity, not a remembered one, so speed lost in a
 * collision stays lost. start has to find the body first; without one a step returns early and
 * currentSpeed and lean keep their last values.
 */
#include "platform/outside/RaceMotorbike.h"

#include <algorithm>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kMsToMph = 2.2369363f;
constexpr float kRadiansPerDegree = 0.017453293f;

}  // namespace

void RaceMotorbike::start() { body_ = getComponent<Rigidbody>(); }

void RaceMotorbike::fixedUpdate() {
    Rigidbody* body = body_.get();
    if (!body) return;
    const float dt = time().deltaTime();
    const Vector3 forward = transform().forward();
    const Vector3 velocity = body->velocity();
    const float along = Vector3::dot(velocity, forward);
    // maxSpeed is in km/h and the body works in m/s: throttle 0.5 with maxSpeed 180 gives a target
    // of 25.
    const float target = std::clamp(throttle, 0.0f, 1.0f) * maxSpeed / kMsToKmh;
    const float rate = target > along ? acceleration : braking;
    const float speed = Mathf::moveTowards(along, target, rate * dt);
    // Grip: the bike goes where it points; the vertical motion is the physics world's.
    body->setVelocity(forward * speed + Vector3{0.0f, velocity.y, 0.0f});

    const float turn = std::clamp(steer, -1.0f, 1.0f);
    // At a standstill or rolling backwards the share is 0, so the bike cannot turn on the spot.
    // The check on maxSpeed prevents a division by zero.
    const float speedShare = maxSpeed > 0.0f ? std::clamp(speed * kMsToKmh / maxSpeed, 0.0f, 1.0f) : 0.0f;
    body->setAngularVelocity({0.0f, turn * turnRate * speedShare * kRadiansPerDegree, 0.0f});
    lean = Mathf::moveTowards(lean, turn, leanRate * dt);
    currentSpeed = speed * (useMph ? kMsToMph : kMsToKmh);
}

void RaceMotorbike::visitFields(FieldVisitor& v) {
    v.field("maxSpeed", maxSpeed);
    v.field("acceleration", acceleration);
    v.field("braking", braking);
    v.field("turnRate", turnRate);
    v.field("leanRate", leanRate);
    v.field("useMph", useMph);
    v.field("throttle", throttle);
    v.field("steer", steer);
    v.field("currentSpeed", currentSpeed);
    v.field("lean", lean);
}

}  // namespace lanesplit
