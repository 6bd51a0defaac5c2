#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class CapsuleCollider;

// Turns the object's capsule trigger into a solid collider while something is inside it: an entry
// makes it solid, and it becomes a trigger again at the first physics step at which nothing
// touches it any more.
//
// Making the capsule solid changes its touching pairs from trigger pairs into contacts, which the
// physics world tells as a trigger exit followed by a collision; taken as "something left", that
// exit would make the capsule a trigger again, the next step's entry solid again, and so on every
// step. The capsule therefore counts what touches it (trigger pairs and contacts alike) and turns
// back into a trigger only when the count is zero at a physics step.
class TriggerToCollider : public ComponentOf<TriggerToCollider> {
public:
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;
    void visitFields(FieldVisitor& v) override;

    // Colliders touching the capsule now, as trigger pairs or contacts.
    int touching() const { return touching_; }

private:
    Ref<CapsuleCollider> collider;  // the object's own capsule
    int touching_ = 0;
};

}  // namespace lanesplit
