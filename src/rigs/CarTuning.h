#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "rigs/CarLamp.h"
#include "rigs/CarWheel.h"
#include "rigs/RigBox.h"

namespace lanesplit {

// Everything a car rig is built from: scene data, every value written by the scene.
struct CarTuning {
    std::string name;          // the root object's name
    std::string tag;           // the root object's tag; empty: untagged
    float mass = 0.0f;         // kg, the whole car
    float drag = 0.0f;         // 1/s, linear damping of the body
    float angularDrag = 0.0f;  // 1/s, angular damping of the body
    // m, root frame; none: the centroid of the colliders. Once set, the inertia tensor the
    // colliders gave is kept.
    std::optional<Vector3> centerOfMass;
    std::vector<RigBox> colliders;     // body colliders and sensor triggers, in build order
    std::vector<CarWheel> wheels;      // in build order
    std::string wheelMesh;             // mesh asset name of the visible wheel models; empty: none
    Color wheelColor;                  // tyre colour, 0..1 per channel
    std::string bodyMesh;              // mesh asset name of the visible body on the root; empty: none
    Color bodyColor;                   // paint colour, 0..1 per channel
    std::vector<CarLamp> brakeLights;  // none: a car without brake lights
};

}  // namespace lanesplit
