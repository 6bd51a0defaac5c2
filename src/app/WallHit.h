#pragma once

#include <string>
#include <vector>

#include "app/HandlingManoeuvres.h"
#include "app/SceneSource.h"

namespace lanesplit {

class BikeController;
class Engine;
struct BikeTuning;

// A hit of a bike into a solid wall: a static block is put across the bike's path a few metres
// ahead, square to it or turned off square by an angle, the settled bike is set rolling straight
// at it at a speed and held at the throttle that keeps it, and the first second after the first
// touch is watched. A real machine crashes there: its front stops, the mass above the front wheel
// carries on and pitches the bike over it.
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

    // The bike of a scene (its BikeController), on a fresh copy of the scene; `offSquare` turns the
    // wall's face from square to the path, degrees.
    static Result run(const SceneSource& scene, float kmh, float offSquare = 0.0f);
    // A bike built from `tuning` on a flat road of its own.
    static Result run(const BikeTuning& tuning, float kmh, float offSquare = 0.0f);

    // The handling table's rows for the scene's bike: head on from 60, 100 and 140 km/h, and 10
    // and 20 degrees off square from 60 and 100 km/h.
    static std::vector<HandlingManoeuvres::Row> rows(const SceneSource& scene);

private:
    static Result hit(Engine& engine, BikeController& bike, float kmh, float offSquare);
};

}  // namespace lanesplit
