#pragma once

#include <optional>

#include "platform/math/Vector3.h"
#include "platform/physics/ColliderShape.h"

namespace lanesplit {

// The size the physics world gives a solid shape under its object's scale. The shapes it builds
// and the inertia measured for a body outside the world both read it, so the two always agree.
struct SolidSize {
    Vector3 dimensions;   // box edges; sphere radius in x; capsule radius, length between caps, axis
    float volume = 0.0f;  // m^3
};

// The absolute value of each component of a scale.
Vector3 absoluteScale(Vector3 scale);

// Boxes, spheres and capsules, each at least a fraction of a millimetre across; none for planes
// and meshes, which have no volume.
std::optional<SolidSize> solidSize(const ColliderShape& shape, Vector3 absoluteScale);

}  // namespace lanesplit
