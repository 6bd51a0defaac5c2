#pragma once

#include <string>

#include "platform/math/Vector3.h"
#include "rigs/WheelTuning.h"

namespace lanesplit {

// One wheel of a car rig: a child object of the root carrying a wheel collider.
struct CarWheel {
    std::string name;    // the wheel object's name
    Vector3 position;    // m, wheel object in the root frame (the collider's centre at full compression)
    bool front = false;  // a front (steered) wheel; otherwise a rear wheel
    WheelTuning wheel;   // the collider's settings
};

}  // namespace lanesplit
