/*
 * Drives a race bike over flat ground in simulated physics and checks its speed, lean and heading
 * against simple arithmetic. One scenario runs once per speed unit: full throttle to top speed,
 * then steering, then braking to a stop. The phases build on each other, so the durations of the
 * earlier ones matter to the later checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/outside/RaceMotorbike.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s

// Holds a whole world of its own, so each unit starts from standstill with no speed or lean left
// from the one before.
struct Ride {
    Engine engine;
    RaceMotorbike* bike = nullptr;
    Rigidbody* body = nullptr;

    explicit Ride(bool mph) {
        Scene& scene = engine.scene();
        // Neither the ground nor the box has friction, so contact does not slow the bike and the
        // figures follow from its own settings.
        scene.createObject("ground").addComponent<PlaneCollider>([](PlaneCollider& p) { p.setFriction(0.0f); });
        GameObject& root = scene.createObject("race bike");
        // The box is 1 m high, so a centre at 0.5 puts its underside at ground level.
        root.transform().setPosition({0.0f, 0.5f, 0.0f});
        root.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setSize({0.4f, 1.0f, 2.0f});
            box.setFriction(0.0f);
        });
        body = &root.addComponent<Rigidbody>([](Rigidbody& b) {
            b.setMass(180.0f);
            // Keeps the bike from tipping over while leaving yaw free for steering.
            b.setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        });
        bike = &root.addComponent<RaceMotorbike>([&](RaceMotorbike& m) {
            m.maxSpeed = 180.0f;    // km/h
            m.acceleration = 6.0f;  // m/s^2
            m.braking = 8.0f;       // m/s^2
            m.turnRate = 40.0f;     // degrees/s
            m.leanRate = 2.0f;      // 1/s
            m.useMph = mph;
        });
    }
    void run(float seconds) {
        // Rounds to whole steps, so 0.25 s, which is 12.5 steps, runs 13.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) engine.runFrame(kStep);
    }
};

TEST(RaceMotorbike, ThrottleSpeedsItUpToItsTopInItsOwnUnitAndSteeringLeansAndTurnsIt) {
    struct Case {
        bool mph;
        float top;  // currentSpeed at full throttle
    };
    for (const Case& c : {Case{false, 180.0f}, Case{true, 180.0f / 1.609344f}}) {
        SCOPED_TRACE(c.mph ? "mph" : "km/h");
        Ride ride(c.mph);
        ride.bike->throttle = 1.0f;
        ride.run(2.0f);
        // 12 m/s reads as 43.2 km/h or 26.8 mph.
        EXPECT_NEAR(ride.bike->currentSpeed, 12.0f * (c.mph ? 2.2369363f : 3.6f), 0.5f);  // 6 m/s^2 for 2 s
        // The top of 180 km/h is 50 m/s, reached after about 8.3 s at 6 m/s^2, so 10 s in all are
        // enough.
        ride.run(8.0f);
        EXPECT_NEAR(ride.bike->currentSpeed, c.top, 0.05f);
        ride.bike->steer = 1.0f;
        ride.run(0.25f);
        EXPECT_NEAR(ride.bike->lean, 0.5f, 0.02f);  // at 2 per second
        ride.run(1.0f);
        EXPECT_FLOAT_EQ(ride.bike->lean, 1.0f);
        const float yaw = ride.bike->transform().eulerAngles().y;
        // About 1.25 s of steering at 40 degrees per second comes to some 50 degrees.
        EXPECT_GT(yaw, 40.0f);  // turned right at about 40 degrees per second
        EXPECT_LT(yaw, 55.0f);
        ride.bike->throttle = 0.0f;
        ride.bike->steer = 0.0f;
        // Stopping takes 6.25 s, and the lean needs only 0.5 s to return.
        ride.run(7.0f);  // 50 m/s at 8 m/s^2
        EXPECT_FLOAT_EQ(ride.bike->currentSpeed, 0.0f);
        EXPECT_FLOAT_EQ(ride.bike->lean, 0.0f);
    }
}

}  // namespace
}  // namespace lanesplit
