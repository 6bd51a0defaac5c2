/*
 * Finds a hit's body and transform through its collider reference at the moment of the call,
 * giving null when the reference yields no collider, and hands its fields to a visitor.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

Rigidbody* RaycastHit::rigidbody() const {
    Collider* hit = collider.get();
    return hit ? hit->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* hit = collider.get();
    return hit ? &hit->transform() : nullptr;
}

void RaycastHit::visitFields(FieldVisitor& v) {
    v.field("point", point);
    v.field("normal", normal);
    v.field("distance", distance);
    v.field("collider", collider);
}

}  // namespace lanesplit
