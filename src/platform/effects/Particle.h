#pragma once

#include "platform/math/Vector3.h"

namespace lanesplit {

// One live particle of a particle system, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;       // metres per second
    float size = 1.0f;      // metres
    float age = 0.0f;       // seconds since emission
    float lifetime = 1.0f;  // seconds it lives
};

}  // namespace lanesplit
