/*
 * Finds the other party's object, trying its body before its collider, and takes the transform
 * from that result; both are null when neither reference resolves.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

GameObject* Collision::gameObject() const {
    if (Rigidbody* body = rigidbody.get()) return &body->gameObject();
    if (Collider* other = collider.get()) return &other->gameObject();
    return nullptr;
}

Transform* Collision::transform() const {
    GameObject* object = gameObject();
    return object ? &object->transform() : nullptr;
}

}  // namespace lanesplit
