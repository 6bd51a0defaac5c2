#pragma once

#include <array>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// One decal as a renderer draws it: a flat quad in world space (corners in order around its edge:
// back left, back right, front right, front left) in a colour whose alpha is clamped to 0..1.
struct DecalQuad {
    std::array<Vector3, 4> corners;  // metres, world space
    Vector3 normal;                  // the side the quad faces
    Color color;                     // drawn colour, every channel 0..1
};

}  // namespace lanesplit
