#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Collider;
class Rigidbody;
class Transform;

// The nearest hit of a ray cast.
struct RaycastHit {
    Vector3 point;          // world position of the hit
    Vector3 normal;         // unit surface normal at the hit, facing the ray's origin side
    float distance = 0.0f;  // metres from the ray's origin
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;  // the hit collider's body, or none
    Transform* transform() const;  // the hit collider's transform, or none

    void visitFields(FieldVisitor& v);
};

}  // namespace lanesplit
