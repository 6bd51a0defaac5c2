#pragma once

#include <string>

namespace lanesplit {

class BikeController;
class Engine;
struct BikeTuning;

// A head-on hit of a bike into a solid wall: a static block is put across the bike's path a few
// metres ahead, the settled bike is set rolling straight at it at a speed and held at the
// throttle that keeps it, and the first second after the first touch is watched. A real machine
// crashes there: its front stops, the mass above the front wheel carries on and pitches the bike
// over it.
class WallHit {
public:
    struct Result {
        bool ran = false;        // there was a bike with its input record
        bool touched = false;    // the bike reached the block
        float crashAt = -1.0f;   // s after the first touch that the bike's crash rule fired, -1 never
        float peakG = 0.0f;      // largest change of the body's velocity in one step, over the step, g
        float keptShare = 0.0f;  // share of the speed the body's centre kept after the first touch's step
        float noseDown = 0.0f;   // most nose-down pitch within the second, degrees
    };

    // The bike of a built-in scene (its BikeController), on a fresh copy of the scene.
    static Result run(const std::string& scene, float kmh);
    // A bike built from `tuning` on a flat road of its own.
    static Result run(const BikeTuning& tuning, float kmh);

private:
    static Result hit(Engine& engine, BikeController& bike, float kmh);
};

}  // namespace lanesplit
