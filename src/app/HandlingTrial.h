#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/SceneSource.h"
#include "platform/engine/Engine.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

class BikeController;
class MotorbikeDrive;
class PedalBikeBody;
class Rigidbody;
class TrafficCarDrive;
class Transform;
class WheelCollider;
class controlHub;

// One scripted manoeuvre on a fresh copy of a scene: the scene's vehicle, settled on its wheels at
// its start, ridden by a rider function that writes the input record before every frame (the
// keyboard is off). The record reaches the vehicle as the player's keys would: the own bike reads
// it, the outside motorbike drive and the test car through their input adapters. Frames run at
// 60 per second, as a player's phone would.
class HandlingTrial {
public:
    static constexpr float kFrameDelta = 1.0f / 60.0f;  // s
    static constexpr float kGravity = 9.81f;            // m/s^2
    // An outside-driven motorbike leaning further than this lies on its side, degrees.
    static constexpr float kFallenLean = 60.0f;
    // A car rolled further than this is on its side or roof, degrees.
    static constexpr float kTippedRoll = 45.0f;

    // What the scene's player rides: the own bike, a motorbike on the outside drive, a car on
    // the outside car drive, or a pedal bike.
    enum class Vehicle { None, Bike, Drive, Car, Pedal };

    // Loads the scene; ok() is false when it is unknown or has no vehicle and input record. In a
    // scene that offers a choice of vehicles, `choice` is the one taken (0 the first).
    explicit HandlingTrial(const SceneSource& scene, int choice = 0);
    bool ok() const { return vehicle_ != Vehicle::None && record_ != nullptr; }
    Vehicle vehicle() const { return vehicle_; }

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

    // The own bike, the outside drive or the car drive: only the one vehicle() names.
    BikeController& bike() { return *bike_; }
    MotorbikeDrive& drive() { return *drive_; }
    TrafficCarDrive& car() { return *car_; }
    PedalBikeBody& pedalBike() { return *pedal_; }
    controlHub& input() { return *record_; }
    Rigidbody& body() { return *body_; }
    Transform& root() { return *root_; }
    Engine& engine() { return engine_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    // The own bike's crash flag, the outside drive's crash or fall, the car tipped on its side, the
    // pedal bike's crash.
    bool crashed() const;
    // The gear engaged, from 1.
    int gear() const;
    // Between the front and the rear axle, m.
    float wheelbase() const;

    // Time since the trial's first run, s.
    float time() const { return time_; }
    // Distance the bike's root has moved over the ground since the trial began, m.
    float distance() const { return distance_; }
    float speedKmh() const;
    // Come to a standstill: the own bike shows 0 km/h; the others (the outside drives turn a brake
    // held at a crawl into reverse) have slowed below 1 km/h.
    bool standing() const;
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
    Vehicle vehicle_ = Vehicle::None;
    BikeController* bike_ = nullptr;
    MotorbikeDrive* drive_ = nullptr;
    TrafficCarDrive* car_ = nullptr;
    PedalBikeBody* pedal_ = nullptr;
    controlHub* record_ = nullptr;
    Rigidbody* body_ = nullptr;
    Transform* root_ = nullptr;
    WheelCollider* front_ = nullptr;  // a steered wheel
    WheelCollider* rear_ = nullptr;   // a rear wheel
    std::vector<WheelCollider*> wheels_;
    float time_ = 0.0f;
    float distance_ = 0.0f;
    Vector3 last_;
};

}  // namespace lanesplit
