#pragma once

#include "platform/math/Vector3.h"
#include "rigs/BikeEffectsTuning.h"
#include "rigs/BikeTuning.h"

namespace lanesplit {

class Engine;
class RoadLine;
class Transform;

// The proving ground: a large flat asphalt pad with a kicker ramp left of the start line and a
// long solid wall to its right, the rider input record on "gameScenario", and the player's bike
// tuned to ride: it climbs through six gears to well over 150 km/h, corners, stoppies, slides its
// rear, wheelies on boost, crashes into the wall or on a bad landing, and restarts.
class ProvingGround {
public:
    static constexpr const char* kName = "proving-ground";
    static constexpr int kBuildIndex = 2;

    // Where the bike stands at the start, facing +z: the full-restart pose, resting on its wheels.
    static constexpr Vector3 kStartPosition{0.0f, 0.7f, -11.0f};  // m
    // The wall runs along z at this x, its face toward the start line.
    static constexpr float kWallFaceX = 45.0f;  // m

    static void build(Engine& engine);
    // The proving ground's bike, also ridden in the scenes that share it (the highway).
    static BikeTuning bikeTuning();
    // The sound and skid marks of that bike.
    static BikeEffectsTuning bikeEffects();
    // How the road rider handles that bike: throttle, steering, its sensor for cars ahead and
    // crashes; the scene gives the road and the speeds.
    static void riderTuning(RoadLine& road);
    // The rider drawn on that bike (meshes only, no physics), as a child of the bike's root.
    static void buildRiderFigure(Engine& engine, Transform& bike);
};

}  // namespace lanesplit
