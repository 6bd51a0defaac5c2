/*
 * Turns a collider shape and its scale into clamped dimensions and the volume that follows from
 * them.
 */
#include "platform/physics/bullet/SolidSize.h"

#include <algorithm>
#include <cmath>

namespace lanesplit {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kSmallestHalf = 1e-4f;  // m: no edge or radius below this reaches Bullet
}  // namespace

Vector3 absoluteScale(Vector3 scale) { return Vector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)); }

// The scale must already be absolute: only the box case drops signs itself, so a sphere scaled
// (-2, 1, 1) would grow by 1, not 2.
std::optional<SolidSize> solidSize(const ColliderShape& shape, Vector3 scale) {
    SolidSize result;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 size = absoluteScale(Vector3::scale(shape.size, scale));
            const float smallest = 2.0f * kSmallestHalf;
            result.dimensions =
                Vector3(std::max(size.x, smallest), std::max(size.y, smallest), std::max(size.z, smallest));
            result.volume = result.dimensions.x * result.dimensions.y * result.dimensions.z;
            return result;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere stays round by following its largest scale: radius 0.5 under (1, 3, 2)
            // becomes 1.5.
            const float largestScale = std::max(scale.x, std::max(scale.y, scale.z));
            const float radius = std::max(std::fabs(shape.radius) * largestScale, kSmallestHalf);
            result.dimensions = Vector3(radius, 0.0f, 0.0f);
            result.volume = 4.0f / 3.0f * kPi * radius * radius * radius;
            return result;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(shape.direction, 0, 2);
            // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::fabs(shape.radius) * across, kSmallestHalf);
            // Height includes both caps: height 2 with radius 0.5 leaves length 1, and a height
            // under 1 leaves 0, a plain sphere.
            const float length = std::max(std::fabs(shape.height) * scale[axis] - 2.0f * radius, 0.0f);
            result.dimensions = Vector3(radius, length, static_cast<float>(axis));
            // Cylinder plus two half spheres, with the shared factor taken out.
            result.volume = kPi * radius * radius * (length + 4.0f / 3.0f * radius);
            return result;
        }
        case ColliderShape::Kind::Mesh:
        case ColliderShape::Kind::Plane:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace lanesplit
