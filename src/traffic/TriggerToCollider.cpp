#include "traffic/TriggerToCollider.h"

#include "platform/physics/CapsuleCollider.h"

namespace lanesplit {

void TriggerToCollider::start() { collider = getComponent<CapsuleCollider>(); }

void TriggerToCollider::onTriggerEnter(Collider& other) {
    (void)other;
    if (CapsuleCollider* capsule = collider.get()) capsule->setIsTrigger(false);
}

void TriggerToCollider::onTriggerExit(Collider& other) {
    (void)other;
    CapsuleCollider* capsule = collider.get();
    // A solid capsule's trigger exits come from its own switch, not from anything leaving.
    if (capsule && capsule->isTrigger()) becomeTrigger();
}

void TriggerToCollider::onCollisionEnter(const Collision& collision) {
    (void)collision;
    ++contacts_;
}

void TriggerToCollider::onCollisionExit(const Collision& collision) {
    (void)collision;
    if (--contacts_ <= 0) becomeTrigger();
}

void TriggerToCollider::becomeTrigger() {
    contacts_ = 0;
    if (CapsuleCollider* capsule = collider.get()) capsule->setIsTrigger(true);
}

void TriggerToCollider::visitFields(FieldVisitor& v) { v.field("collider", collider); }

}  // namespace lanesplit
