#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class CapsuleCollider;

// Turns the object's capsule trigger into a solid collider while something is inside it: an entry
// makes it solid, and it becomes a trigger again once nothing touches it.
//
// Making the capsule solid changes its touching pairs from trigger pairs into contacts, which the
// physics world tells as a trigger exit; taken as "something left", that exit would make the
// capsule a trigger again, the next step's entry solid again, and so on every step. While solid,
// the capsule therefore counts the contacts it has and turns back into a trigger when the last
// one ends.
class TriggerToCollider : public ComponentOf<TriggerToCollider> {
public:
    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;
    void visitFields(FieldVisitor& v) override;

private:
    void becomeTrigger();

    Ref<CapsuleCollider> collider;  // the object's own capsule
    int contacts_ = 0;              // colliders touching the capsule while it is solid
};

}  // namespace lanesplit
