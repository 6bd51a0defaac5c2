#pragma once

#include "platform/math/Vector3.h"
#include "rigs/PedalBikeTuning.h"

namespace lanesplit {

class Engine;

// The pedal park: a flat lawn with paved paths, a kicker ramp on the main path, a choice of two
// pedal bikes (a road bike and a mountain bike, the road bike taken when nobody picks within a
// second), the rider input record on "gameScenario" driving them through the engine's input, the
// keyboard shortcuts (R restarts the park, F stands a crashed bike up), the pedal bike's speed and
// gear displays, and a chase camera.
class PedalPark {
public:
    static constexpr const char* kName = "pedal-park";
    static constexpr int kBuildIndex = 6;

    // Names of the two bikes, in the choice's order.
    static constexpr const char* kRoadBikeName = "road bike";
    static constexpr const char* kMountainBikeName = "mountain bike";
    // Where the chosen bike starts, facing +z along the main path.
    static constexpr Vector3 kStartPosition{0.0f, 0.45f, 0.0f};  // m
    // The ramp's foot on the main path and its size: it rises along +z.
    static constexpr Vector3 kRampFoot{0.0f, 0.0f, 30.0f};  // m, centre of the low edge
    static constexpr float kRampLength = 3.0f;              // m along z
    static constexpr float kRampHeight = 1.2f;              // m at its lip
    static constexpr float kRampWidth = 3.0f;               // m

    static void build(Engine& engine);
    static PedalBikeTuning roadBike();
    static PedalBikeTuning mountainBike();
};

}  // namespace lanesplit
