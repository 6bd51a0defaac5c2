#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Collider;

// One point where two colliders touch, seen from the collider that receives the event.
struct ContactPoint {
    Vector3 point;            // world position, midway between the two surfaces
    Vector3 normal;           // unit, pointing from the other collider towards this one
    float separation = 0.0f;  // metres, negative while the two overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

}  // namespace lanesplit
