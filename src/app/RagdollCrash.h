#pragma once

#include <string>
#include <vector>

namespace lanesplit {

// How the street rider's ragdoll holds through crashes: each crash is watched from its start
// (the drive's crash flag set) to the rider's reseat, frame by frame at 60 frames per second of
// real time, measuring every jointed bone against its joint's limits (from the riding pose the
// joints were built in), every bone's depth into the road, and when the whole ragdoll came to rest.
class RagdollCrash {
public:
    static constexpr float kRestSpeed = 0.1f;  // m/s: a bone slower than this is at rest

    struct Crash {
        float hitKmh = 0.0f;      // the drive's speed as the crash started
        float worstPast = 0.0f;   // degrees: most any joint went past its limit
        std::string worstBone;    // the bone whose joint that was
        float pastAtBlow = 0.0f;  // degrees: the same over the first second (real time)
        float deepest = 0.0f;     // m: deepest any bone's collider went below the road
        std::string deepestBone;
        float deepestAt = 0.0f;  // s of real time after the start
        float restAt = -1.0f;    // s of real time from the start until every bone was at rest for
                                 // good (until the reseat); -1 never
        float lasted = 0.0f;     // s of real time from the start to the reseat
    };

    // The street's built-in ride for `seconds` of real time: its crashes into the road-works wall.
    static std::vector<Crash> streetRide(float seconds);
    // The street bike set going at `kmh` at the road-works wall from a few metres off, full
    // throttle: the crash that follows.
    static Crash wallHit(float kmh);
};

}  // namespace lanesplit
