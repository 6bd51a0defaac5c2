#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// A lamp of a car rig (a brake light): a child object of the root with a point light and,
// optionally, a visible lens model with a material of its own.
struct CarLamp {
    std::string name;        // the lamp object's name
    Vector3 position;        // m, in the root frame
    Color color;             // light and lens colour, 0..1 per channel
    float intensity = 0.0f;  // brightness factor at build, 0..8
    float range = 0.0f;      // m, reach of the light
    std::string lensMesh;    // mesh asset name of the lens model; empty: no visible lens
};

}  // namespace lanesplit
