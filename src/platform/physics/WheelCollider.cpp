/*
 * Registers the wheel with the physics world when enabled, takes it out when disabled or
 * destroyed, and hands out the results held in its public fields. Enabling also fills in a
 * starting pose, so getWorldPose() has an answer before the first step.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

WheelCollider::~WheelCollider() {
    if (world_) world_->removeWheel(*this);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // Overwrites the caller's hit in both cases, so one left from an earlier call does not linger
    // once the wheel is in the air.
    hit = isGrounded ? groundHit : WheelHit{};
    return isGrounded;
}

void WheelCollider::getWorldPose(Vector3& position, Quaternion& rotation) const {
    position = worldPosition;
    rotation = worldRotation;
}

// Searches the hierarchy on each call and does not use the cached body_.
Rigidbody* WheelCollider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(); }

void WheelCollider::visitFields(FieldVisitor& v) {
    v.field("center", center);
    v.field("radius", radius);
    v.field("suspensionDistance", suspensionDistance);
    v.field("suspensionSpring", suspensionSpring);
    v.field("mass", mass);
    v.field("wheelDampingRate", wheelDampingRate);
    v.field("rollingResistance", rollingResistance);
    v.field("forwardFriction", forwardFriction);
    v.field("sidewaysFriction", sidewaysFriction);
    v.field("motorTorque", motorTorque);
    v.field("brakeTorque", brakeTorque);
    v.field("steerAngle", steerAngle);
    v.field("isGrounded", isGrounded);
    v.field("rpm", rpm);
    v.field("groundHit", groundHit);
    v.field("worldPosition", worldPosition);
    v.field("worldRotation", worldRotation);
}

void WheelCollider::onEnable() {
    engine().service<Physics>().world().addWheel(*this);
    // Until the first step the wheel hangs at full extension.
    extension_ = suspensionDistance;
    // The travel is taken off in world space along the object's own up axis, so a tilted wheel
    // hangs tilted: upright at height 1 with a zero center and 0.3 of travel, it starts at height
    // 0.7.
    worldPosition = transform().transformPoint(center) - transform().up() * suspensionDistance;
    // Steer and spin are not applied to this starting rotation.
    worldRotation = transform().rotation();
}

void WheelCollider::onDisable() {
    if (world_) world_->removeWheel(*this);
}

}  // namespace lanesplit
