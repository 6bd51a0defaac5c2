#pragma once

#include <functional>
#include <string>

#include "app/SceneSource.h"
#include "platform/engine/Engine.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

class BikeController;
class Rigidbody;
class controlHub;

// One scripted manoeuvre on a fresh copy of a scene: the scene's bike, settled on its wheels at
// its start, ridden by a rider function that writes the input record before every frame (the
// keyboard is off). Frames run at 60 per second, as a player's phone would.
class HandlingTrial {
public:
    static constexpr float kFrameDelta = 1.0f / 60.0f;  // s
    static constexpr float kGravity = 9.81f;            // m/s^2

    // Loads the scene; ok() is false when it is unknown or has no bike and input record.
    explicit HandlingTrial(const SceneSource& scene);
    bool ok() const { return bike_ != nullptr && record_ != nullptr; }

    // Moves the standing bike to (x, z) on the ground, keeping its height and heading: open ground
    // for manoeuvres that need room.
    void moveTo(float x, float z);
    // Lets the bike settle on its suspension with no input, s.
    void settle(float seconds);
    // Sets the bike rolling straight ahead at `kmh`, its wheels turning with the ground.
    void launch(float kmh);
    // Runs for up to `seconds`; `rider` writes the record before every frame and returns false to
    // stop early. Returns the seconds run.
    float run(float seconds, const std::function<bool(HandlingTrial&)>& rider);
    // Runs exactly one physics step with the record as it is.
    void stepOnce();

    BikeController& bike() { return *bike_; }
    controlHub& input() { return *record_; }
    Rigidbody& body() { return *body_; }
    Engine& engine() { return engine_; }

    // Time since the trial's first run, s.
    float time() const { return time_; }
    // Distance the bike's root has moved over the ground since the trial began, m.
    float distance() const { return distance_; }
    float speedKmh() const;
    // Along the bike's heading, m/s; negative when rolling backwards.
    float forwardSpeed() const;
    // Degrees nose up (negative nose down) and lean to the right (negative to the left).
    float noseUp() const;
    float leanRight() const;
    // Heading turn rate, rad/s, positive turning right.
    float yawRate() const;
    // Angle between the heading and the direction of travel, degrees, 0 when below 1 m/s.
    float slideAngle() const;
    bool frontGrounded() const;
    bool rearGrounded() const;
    // Rear and front tyre forward slip, and the front wheel's spin over its rolling speed.
    float rearSlip() const;
    float frontSlip() const;
    // Rear tyre surface speed over road speed (1 rolling, above 1 spinning).
    float rearSpinRatio() const;

private:
    Engine engine_;
    BikeController* bike_ = nullptr;
    controlHub* record_ = nullptr;
    Rigidbody* body_ = nullptr;
    float time_ = 0.0f;
    float distance_ = 0.0f;
    Vector3 last_;
};

}  // namespace lanesplit
