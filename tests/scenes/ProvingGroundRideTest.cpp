#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/ProvingGround.h"

namespace lanesplit {
namespace {

// The bike after one physics step.
struct Sample {
    double time;  // s
    float speed;  // km/h
    int gear;     // CurrentGear + 1
    bool crashed;
    float pitch;  // degrees, positive nose down
    float roll;   // degrees, signed
    float yaw;    // degrees from the start heading, signed
    bool frontGrounded;
    bool rearGrounded;
    float rearSideStiffness;
    float rearSideSlip;
    float x;  // m
    float z;  // m
};

// What happened within a stretch of a ride.
struct RideStats {
    float topSpeed = 0.0f;  // km/h
    int topGear = 0;
    bool shiftedDown = false;
    bool crashed = false;        // at any step
    float noseUp = 0.0f;         // most pitch up, degrees
    float noseDown = 0.0f;       // most pitch down, degrees
    float leanOneWay = 0.0f;     // most positive roll, degrees
    float leanOtherWay = 0.0f;   // most negative roll, as a positive number
    float minYaw = 0.0f;         // degrees
    float maxYaw = 0.0f;         // degrees
    float frontAirborne = 0.0f;  // s on the rear wheel alone
    bool rearLifted = false;     // on the front wheel alone at some step
    float minRearSideStiffness = 1.0f;
    float maxRearSideSlip = 0.0f;
};

float signedDegrees(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// The proving ground ridden by a rider input script, one physics step per frame, keyboard off.
class ProvingGroundRide : public ::testing::Test {
protected:
    void SetUp() override {
        registerBuiltInScenes(engine.scenes());
        ASSERT_TRUE(engine.loadSceneNow(ProvingGround::kName));
        bike = engine.scene().findObjectOfType<BikeController>();
        ASSERT_TRUE(bike);
        engine.scene().findObjectOfType<KeyboardRiderInput>()->setEnabled(false);
    }

    // Another start than the start line: on the ground at (x, z), heading in degrees.
    void placeBike(float x, float z, float heading) {
        bike->transform().setPosition({x, ProvingGround::kStartPosition.y, z});
        bike->transform().setRotation(Quaternion::euler(0.0f, heading, 0.0f));
    }

    // Plays `script` (times from 0) for `seconds`, keeping a sample per step.
    void ride(const std::string& script, float seconds) {
        std::string error;
        auto parsed = RiderInputScript::parse(script, "test ride", error);
        ASSERT_TRUE(parsed) << error;
        engine.scene().createObject("test rider").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
            input.setScript(*parsed);
        });
        const float startHeading = bike->transform().eulerAngles().y;
        const int steps = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < steps; ++i) {
            engine.runFrame(0.02f);
            samples.push_back(sample(startHeading));
        }
    }

    // Stats over the samples from t0 to t1, s.
    RideStats between(double t0, double t1) const {
        RideStats s;
        int lastGear = -1;
        for (const Sample& at : samples) {
            if (at.time < t0 - 1e-6 || at.time > t1 + 1e-6) continue;
            s.topSpeed = std::max(s.topSpeed, at.speed);
            s.shiftedDown = s.shiftedDown || (lastGear >= 0 && at.gear < lastGear);
            lastGear = at.gear;
            s.topGear = std::max(s.topGear, at.gear);
            s.crashed = s.crashed || at.crashed;
            s.noseUp = std::max(s.noseUp, -at.pitch);
            s.noseDown = std::max(s.noseDown, at.pitch);
            s.leanOneWay = std::max(s.leanOneWay, at.roll);
            s.leanOtherWay = std::max(s.leanOtherWay, -at.roll);
            s.minYaw = std::min(s.minYaw, at.yaw);
            s.maxYaw = std::max(s.maxYaw, at.yaw);
            if (at.rearGrounded && !at.frontGrounded) s.frontAirborne += 0.02f;
            s.rearLifted = s.rearLifted || (at.frontGrounded && !at.rearGrounded);
            s.minRearSideStiffness = std::min(s.minRearSideStiffness, at.rearSideStiffness);
            s.maxRearSideSlip = std::max(s.maxRearSideSlip, std::fabs(at.rearSideSlip));
        }
        return s;
    }

    Engine engine;
    BikeController* bike = nullptr;
    std::vector<Sample> samples;

private:
    Sample sample(float startHeading) {
        const Vector3 angles = bike->transform().localEulerAngles();
        const WheelCollider& front = *bike->coll_frontWheel;
        const WheelCollider& rear = *bike->coll_rearWheel;
        const Vector3 p = bike->transform().position();
        return {engine.time().time(),
                bike->bikeSpeed,
                bike->CurrentGear + 1,
                bike->crashed,
                signedDegrees(angles.x),
                signedDegrees(angles.z),
                signedDegrees(std::fmod(bike->transform().eulerAngles().y - startHeading + 360.0f, 360.0f)),
                front.isGrounded,
                rear.isGrounded,
                rear.sidewaysFriction.stiffness,
                rear.groundHit.sidewaysSlip,
                p.x,
                p.z};
    }
};

TEST_F(ProvingGroundRide, FullThrottleClimbsThroughTheGearsPastHundredWithoutACrash) {
    ride("0 Vertical=0.9", 20.0f);
    const RideStats first = between(0.0, 10.0);
    EXPECT_GE(first.topSpeed, 100.0f);
    EXPECT_GE(first.topGear, 5);
    const RideStats all = between(0.0, 20.0);
    EXPECT_EQ(all.topGear, 6);
    EXPECT_FALSE(all.shiftedDown);
    EXPECT_GT(all.topSpeed, 160.0f);  // well over 150 km/h when held on
    EXPECT_FALSE(all.crashed);
}

TEST_F(ProvingGroundRide, BrakingWithTheAidFromHundredStopsWithoutACrash) {
    ride("0 Vertical=0.9\n7 Vertical=-1 ESPMode=true", 17.0f);
    ASSERT_GE(between(0.0, 7.0).topSpeed, 100.0f);
    const RideStats braking = between(7.0, 17.0);
    EXPECT_EQ(samples.back().speed, 0.0f);
    EXPECT_FALSE(braking.crashed);
    EXPECT_FALSE(braking.rearLifted);  // no stoppie with the aid on
    EXPECT_LT(braking.noseDown, 10.0f);
}

TEST_F(ProvingGroundRide, RidingIntoTheWallCrashesAndARestartStandsTheBikeUp) {
    // Towards the wall 75 m away, 30 degrees off head-on: hit square, the upright bike stops at the
    // wall face without being thrown.
    placeBike(-30.0f, 110.0f, 60.0f);
    ride(
        "0 Vertical=0.9\n"
        "10 Vertical=0 restartBike=true\n"
        "10.1 restartBike=false\n"
        "13 Vertical=0.9",
        16.0f);
    EXPECT_TRUE(between(0.0, 10.0).crashed);
    for (const Sample& at : samples) EXPECT_LT(at.x, ProvingGround::kWallFaceX) << at.time;  // never through it

    const RideStats standing = between(10.2, 13.0);
    EXPECT_FALSE(standing.crashed);
    EXPECT_LT(std::max(standing.leanOneWay, standing.leanOtherWay), 20.0f);
    EXPECT_TRUE(samples[static_cast<std::size_t>(12.9 / 0.02)].frontGrounded);
    EXPECT_TRUE(samples[static_cast<std::size_t>(12.9 / 0.02)].rearGrounded);
    EXPECT_GT(between(13.0, 16.0).topSpeed, 25.0f);  // and it rides off
}

TEST_F(ProvingGroundRide, CornersBothWaysLeaningIn) {
    ride("0 Vertical=0.9\n2.5 Vertical=0.3\n4 Horizontal=-0.35\n7 Horizontal=0.35\n10 Horizontal=0", 11.0f);
    const RideStats left = between(4.0, 7.0);
    const RideStats right = between(7.0, 10.0);
    EXPECT_FALSE(between(0.0, 11.0).crashed);
    EXPECT_LT(left.minYaw, -20.0f);                                                      // turned left...
    EXPECT_GT(left.leanOneWay, 10.0f);                                                   // ...leaning into the turn
    EXPECT_GT(right.maxYaw - samples[static_cast<std::size_t>(7.0 / 0.02)].yaw, 20.0f);  // then right
    EXPECT_GT(right.leanOtherWay, 10.0f);
    EXPECT_LT(std::max(left.leanOneWay, right.leanOtherWay), 45.0f);
}

TEST_F(ProvingGroundRide, HardFrontBrakeWithoutTheAidStoppies) {
    ride("0 Vertical=0.9\n3.5 Vertical=-1\n4 Vertical=0", 8.0f);
    const RideStats s = between(3.5, 8.0);
    EXPECT_TRUE(s.rearLifted);
    EXPECT_GT(s.noseDown, 8.0f);
    EXPECT_FALSE(s.crashed);
}

TEST_F(ProvingGroundRide, RearBrakeSlidesTheRear) {
    ride("0 Vertical=0.9\n3.5 Vertical=0 rearBrakeOn=true Horizontal=0.15", 6.0f);
    const RideStats s = between(3.5, 6.0);
    EXPECT_LT(s.minRearSideStiffness, 0.5f);
    EXPECT_GT(s.maxRearSideSlip, 0.3f);  // sliding sideways
    EXPECT_GT(s.maxYaw - s.minYaw, 20.0f);
    EXPECT_FALSE(s.crashed);
}

TEST_F(ProvingGroundRide, BoostWheeliesWithoutTheAid) {
    ride("0 Vertical=1\n1 Vertical=0.9\n3 Vertical=0.3", 6.0f);
    const RideStats s = between(0.0, 6.0);
    EXPECT_GT(s.frontAirborne, 1.0f);
    EXPECT_GT(s.noseUp, 10.0f);
    EXPECT_FALSE(s.crashed);
}

TEST_F(ProvingGroundRide, TheKickerRampLaunchesTheBikeAndItLandsOnItsWheels) {
    placeBike(-20.0f, -11.0f, 0.0f);  // lined up with the ramp
    ride("0 Vertical=0.9", 7.0f);
    const RideStats s = between(0.0, 7.0);
    float airborne = 0.0f;
    for (const Sample& at : samples) airborne += (!at.frontGrounded && !at.rearGrounded) ? 0.02f : 0.0f;
    EXPECT_GT(airborne, 0.5f);
    EXPECT_FALSE(s.crashed);
}

// Boosting off the kicker flies as far and lands on the wheels too: a rear wheel spun up in the
// air turns with the ground from the moment it lands instead of throwing the bike forward.
TEST_F(ProvingGroundRide, BoostingOffTheKickerLandsOnItsWheelsToo) {
    placeBike(-20.0f, -11.0f, 0.0f);
    ride("0 Vertical=0.9\n3 Vertical=1", 8.0f);
    float airborne = 0.0f;
    for (const Sample& at : samples) airborne += (!at.frontGrounded && !at.rearGrounded) ? 0.02f : 0.0f;
    EXPECT_GT(airborne, 0.5f);
    EXPECT_FALSE(between(0.0, 8.0).crashed);
}

}  // namespace
}  // namespace lanesplit
