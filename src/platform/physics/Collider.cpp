/*
 * Ties a collider's settings and lifetime to the physics world. Enabling adds it to the world,
 * while disabling or destroying it takes it out if it has one. Setters store the new value first
 * and then call shapeChanged, so the refresh reads current settings.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Refusal.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace lanesplit {

Collider::~Collider() {
    if (world_) world_->removeCollider(*this, false);
}

bool Collider::refuse(const char* what, bool finite) { return refuseValue(*this, what, finite, refusal_); }

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    // A negative coefficient is refused as well as NaN or infinity, and the old friction stays in
    // force.
    if (refuse("friction", std::isfinite(friction) && friction >= 0.0f)) return;
    friction_ = friction;
    shapeChanged();
}

void Collider::setFrictionCombine(FrictionCombine combine) {
    if (frictionCombine_ == combine) return;
    frictionCombine_ = combine;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    const BodyRecord* body = PhysicsWorld::bodyOf(*this);
    return body ? body->body : nullptr;
}

void Collider::shapeChanged() {
    // With no world there is nothing to refresh; the setting just stays stored in the member.
    if (world_) world_->refreshCollider(*this);
}

void Collider::visitFields(FieldVisitor& v) {
    v.field("isTrigger", isTrigger_);
    v.field("friction", friction_);
    v.field("frictionCombine", frictionCombine_);
}

void Collider::onEnable() {
    flushRefusal(*this, refusal_);
    engine().service<Physics>().world().addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this, true);
}

}  // namespace lanesplit
