#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace lanesplit {

// The geometry of a collider in its object's own frame, before the object's scale. The physics
// world turns it into its own shapes; game code never needs it.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh, Plane };
    Kind kind = Kind::Box;
    Vector3 center;                                  // metres, object frame
    Vector3 size = Vector3::one();                   // box: full edge lengths, metres
    float radius = 0.5f;                             // sphere and capsule, metres
    float height = 2.0f;                             // capsule: end to end including both caps, metres
    int direction = 1;                               // capsule axis: 0 = x, 1 = y, 2 = z
    Vector3 normal = Vector3::up();                  // plane normal, object frame
    const std::vector<Vector3>* vertices = nullptr;  // mesh, object frame
    const std::vector<int>* triangles = nullptr;     // mesh: three vertex indices per triangle
};

}  // namespace lanesplit
