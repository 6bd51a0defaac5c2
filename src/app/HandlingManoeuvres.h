#pragma once

#include <string>
#include <vector>

#include "app/SceneSource.h"

namespace lanesplit {

// The manoeuvres a new rider tries on a scene's bike, each a scripted input from a fixed start on
// a fresh copy of the scene, and the figures they give. `table` runs them all and sets each
// figure beside the behaviour of a ~200 kg sport bike with its rider.
class HandlingManoeuvres {
public:
    // Full throttle (or boost) from rest, straight ahead.
    struct Launch {
        float secondsTo100 = -1.0f;  // s, -1 when 100 km/h is not reached in 15 s
        float secondsTo20 = -1.0f;   // s to 20 and to 25 km/h (bicycles' figures), -1 when not reached
        float secondsTo25 = -1.0f;
        float maxRearSlip = 0.0f;   // largest driving slip of the rear tyre above 30 km/h, 0.1 = 10 %
        float maxSpinRatio = 1.0f;  // largest rear tyre surface speed over road speed above 10 km/h
        int gearAt100 = 0;          // gear shown at 100 km/h, from 1
        float noseUp = 0.0f;        // most nose-up pitch against the rest pitch, degrees
        float squat = 0.0f;         // mean nose-up pitch from 0.2 to 1 s against the rest pitch, degrees
        float crashAt = -1.0f;      // s, -1 without a crash
    };
    // `choice` picks the vehicle in a scene that offers several (0 the first), here and below.
    static Launch launch(const SceneSource& scene, float vertical, bool esp, float seconds = 15.0f, int choice = 0);

    // Boost without the aid until the nose is `releasePitch` degrees up, then Vertical 0.9.
    struct WheelieRelease {
        bool reached = false;    // the nose came up that far before a crash
        bool frontDown = false;  // the front wheel was back on the ground 3 s later
        bool crashed = false;
    };
    static WheelieRelease releaseWheelie(const SceneSource& scene, float releasePitch);

    // The speed settled at with Vertical 0.9 and the aid on, from a start at `fromKmh`, km/h.
    static float topSpeed(const SceneSource& scene, float fromKmh = 200.0f, int choice = 0);

    // From 100 km/h (or `fromKmh`): front lever (0 for none) and the rear brake.
    struct Stop {
        float distance = 0.0f;     // m to a standstill
        float meanG = 0.0f;        // mean deceleration, g
        float lockedShare = 0.0f;  // share of the braking with the front tyre sliding (slip above 0.5)
        float noseDive = 0.0f;     // mean nose-down pitch in the first second against the rest pitch, degrees
        float rearLiftAt = -1.0f;  // s after the lever that the rear left the ground, -1 never
        float crashAt = -1.0f;     // s after the lever, -1 without a crash
        bool stopped = false;
    };
    static Stop stop(const SceneSource& scene, float frontLever, bool rearBrake, bool esp, float fromKmh = 100.0f,
                     int choice = 0);

    // Steady turn at `kmh` with the bar at `steer` (-1..1), speed held by the throttle, or with the
    // throttle fixed at `throttle` when that is 0 or more.
    struct Turn {
        float speed = 0.0f;      // km/h, mean over the steady part
        float radius = 0.0f;     // m
        float lateralG = 0.0f;   // g
        float lean = 0.0f;       // degrees into the turn
        float leanError = 0.0f;  // degrees from atan(v^2 / gR)
        bool fell = false;
    };
    static Turn turn(const SceneSource& scene, float kmh, float steer, float throttle = -1.0f, int choice = 0);

    // Both brakes in a steady turn: the bar is worked until the bike leans `lean` degrees at `kmh`,
    // then the front lever is squeezed home with the rear brake on and the bar held.
    struct LeanStop {
        float leanAtLever = 0.0f;  // degrees into the turn when the brakes go on
        float meanG = 0.0f;        // mean deceleration until a standstill or a fall, g
        bool fell = false;         // a crash before the standstill
    };
    static LeanStop leanStop(const SceneSource& scene, float kmh, float lean);

    // Rear brake at 60 km/h with a touch of steering.
    struct Skid {
        float maxSlide = 0.0f;  // degrees between heading and travel
        bool crashed = false;
    };
    static Skid rearSkid(const SceneSource& scene);

    // Backs up in reverse, then lets go with a toggle back pending.
    struct Coast {
        float stoppedAfter = -1.0f;  // s after letting go, -1 when still moving after 10 s
        bool toggledBack = false;
    };
    static Coast coastOutOfReverse(const SceneSource& scene);

    // A crash on its side, then the restart held for `steps` physics steps, then throttle.
    struct Restart {
        bool onWheels = false;    // both wheels on the ground, upright, not crashed 2 s later
        float rideOffKmh = 0.0f;  // speed after 3 s of Vertical 0.9
    };
    static Restart restartAfterSideCrash(const SceneSource& scene, int steps);

    // Fastest speed in the last second of 3 s after a one-step restart at 60 km/h, km/h.
    static float restartWhileRolling(const SceneSource& scene);

    // 60 s standing with no input.
    struct Rest {
        float drift = 0.0f;     // m
        float maxSpeed = 0.0f;  // km/h
    };
    static Rest rest(const SceneSource& scene);

    // A traffic car model of the highway (0 saloon, 1 van, 2 truck) on flat ground at 60 km/h, the
    // speed held by the drive and the steer turned up by 1 degree a second until the tyres give
    // out (a constant-speed ramp-steer test).
    struct CarLimit {
        float peakLateralG = 0.0f;  // highest lateral acceleration held over 0.5 s, g
        float rollPerG = 0.0f;      // body roll over lateral acceleration between 0.2 and 0.5 g, degrees per g
        bool tipped = false;        // rolled past 45 degrees
    };
    static CarLimit carLimit(int kind);

    // The player's car on the test track: round the first bend on its centre line (70 m radius) at
    // a speed rising from 50 km/h by 5 km/h a second, steered to hold the line, until the tyres
    // let it run wide (a constant-radius skidpad test).
    struct CarBend {
        float peakLateralG = 0.0f;  // highest lateral acceleration held over 0.5 s on the line, g
        float rollPerG = 0.0f;      // body roll over lateral acceleration between 0.2 and 0.5 g, degrees per g
        bool tipped = false;
    };
    static CarBend carBend(const SceneSource& scene);
    // The player's car on open flat ground from 80 km/h, the steering straight and the pedal held
    // still: the heading's mean turn rate over 20 s, degrees per second.
    static float carStraightDrift(const SceneSource& scene);

    struct Row {
        std::string manoeuvre;
        std::string measured;
        std::string target;
        bool met = false;
    };
    static std::vector<Row> table(const SceneSource& scene);
    // The rows of a scene's outside-driven motorbike, of its player's car, and of each of its
    // pedal bikes.
    static std::vector<Row> driveTable(const SceneSource& scene);
    static std::vector<Row> playerCarTable(const SceneSource& scene);
    static std::vector<Row> pedalTable(const SceneSource& scene);
    // The traffic cars' rows, for a scene that spawns the highway's traffic (none otherwise).
    static std::vector<Row> carTable(const SceneSource& scene);
    // The rows as a Markdown table.
    static std::string markdown(const std::vector<Row>& rows);
};

}  // namespace lanesplit
