#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/physics/ContactPoint.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// A collision begin, stay or end, as seen by one of the two parties: everything names the other.
struct Collision {
    Ref<Collider> collider;              // the other collider
    Ref<Rigidbody> rigidbody;            // the other collider's body, none when it is static
    std::vector<ContactPoint> contacts;  // empty for an end
    // Velocity of this party's contact point relative to the other's, m/s, measured before the
    // step resolved the contact (so an impact reads its full speed).
    Vector3 relativeVelocity;

    // The other party's object: its body's object, or the collider's when it has no body.
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace lanesplit
