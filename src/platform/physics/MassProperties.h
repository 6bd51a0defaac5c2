#pragma once

// Automatic centre of mass and inertia of a body from its solid colliders. Private to the layer.

#include <vector>

#include "platform/math/Vector3.h"

namespace lanesplit {

class Rigidbody;
struct ColliderRecord;

class MassProperties {
public:
    // Volume-weighted centre of the colliders' shapes, in the body's object frame (zero when none).
    static Vector3 centroid(const std::vector<ColliderRecord*>& solids);
    // Principal moments along the object's axes about `center`, the mass spread over the shapes by
    // volume (products of inertia are dropped). A body without shapes counts as a unit cube.
    static Vector3 inertia(const std::vector<ColliderRecord*>& solids, float mass, Vector3 center);
    // The automatic inertia of a body that is not in the world yet (built under an inactive
    // parent, say): its enabled solid colliders measured from their components and transforms,
    // as joining the world would measure them, about their centroid.
    static Vector3 inertiaOutOfWorld(const Rigidbody& body);
};

}  // namespace lanesplit
