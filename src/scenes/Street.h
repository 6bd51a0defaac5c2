#pragma once

#include "platform/math/Vector3.h"
#include "rigs/DriveEffectsTuning.h"
#include "rigs/MotorbikeDriveTuning.h"

namespace lanesplit {

class Engine;

// The street: a straight city street of 800 m along +z with kerbs, pavements and buildings, a
// road-works wall across the carriageway, obstacles the rider's crash probe sees on layers 9 and
// 10, parked cars, a path-node chain along the riding lane with trigger volumes, and the player's
// motorbike on the outside drive (tag "Player") with its camera rig (chase and helmet views, each
// a camera with post effects), the race director, the race HUD and the ads manager. The rider
// input record on "gameScenario" rides the bike through the rig's commands while none of the
// on-screen buttons is in use.
class Street {
public:
    static constexpr const char* kName = "street";
    static constexpr int kBuildIndex = 5;

    static constexpr float kLength = 800.0f;                       // m of street, from z = 0
    static constexpr float kLaneX = 1.5f;                          // m: the riding lane's centre line
    static constexpr float kWallZ = 215.0f;                        // m: centre of the road-works wall (1 m thick)
    static constexpr float kNodeSpacing = 40.0f;                   // m between path nodes, the first at z = 20
    static constexpr Vector3 kStartPosition{kLaneX, 0.7f, 10.0f};  // m, the bike's root, facing +z
    static constexpr const char* kBikeName = "bike";
    static constexpr const char* kNodesName = "street nodes";

    static void build(Engine& engine);
    // The street's motorbike: a 1200 cc parallel-twin roadster with its rider, 230 kg on a 1.4 m
    // wheelbase, revving to 5400 rpm.
    static MotorbikeDriveTuning bikeTuning();
    // The bike's engine sound, exhaust smoke and contact sparks.
    static DriveEffectsTuning bikeEffects();
    // The ride `lanesplit ride --scene street` plays without --input: it rides down the lane, hits
    // the wall at about 80 km/h, and after each reset rides into it again.
    static const char* defaultRideScript();
};

}  // namespace lanesplit
