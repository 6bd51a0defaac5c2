/*
 * Switches a capsule between trigger and solid by counting touches: a trigger entry makes it
 * solid, and a physics step that finds no touches left makes it a trigger again.
 */
#include "traffic/TriggerToCollider.h"

#include "platform/physics/CapsuleCollider.h"

namespace lanesplit {

void TriggerToCollider::start() { collider = getComponent<CapsuleCollider>(); }

void TriggerToCollider::fixedUpdate() {
    CapsuleCollider* capsule = collider.get();
    if (capsule && !capsule->isTrigger() && touching_ == 0) capsule->setIsTrigger(true);
}

void TriggerToCollider::onTriggerEnter(Collider& other) {
    (void)other;
    ++touching_;
    if (CapsuleCollider* capsule = collider.get()) capsule->setIsTrigger(false);
}

void TriggerToCollider::onTriggerExit(Collider& other) {
    (void)other;
    // Stopping at zero matters because fixedUpdate tests for exactly zero; a negative count would
    // keep the capsule solid.
    if (touching_ > 0) --touching_;
}

void TriggerToCollider::onCollisionEnter(const Collision& collision) {
    (void)collision;
    ++touching_;
}

void TriggerToCollider::onCollisionExit(const Collision& collision) {
    (void)collision;
    if (touching_ > 0) --touching_;
}

void TriggerToCollider::visitFields(FieldVisitor& v) { v.field("collider", collider); }

}  // namespace lanesplit
