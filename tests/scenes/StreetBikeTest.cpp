/*
 * Rides the street's motorbike on a flat plane in 0.02 s steps and checks its speed, gears,
 * brakes, steering, falls, nitro and resets. Commands go in through the camera rig, which stores
 * them in the drive, where they stay in force until replaced; running the world then acts on them,
 * and the tests read the outcome from the drive, the body and the root transform. Crashes and hard
 * braking have no rig command here, so those flags are set on the drive directly. A test starts
 * from a bike that has settled for one second, and tests that loop over cases rebuild that state
 * for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/NitrousTank.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "rigs/MotorbikeDriveRig.h"
#include "scenes/Street.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, one frame of one physics step

// The street's bike alone on a flat asphalt plane, ridden through its camera rig's commands.
class StreetBike : public ::testing::Test {
protected:
    // Owns all that `bike` and `rig` point into. A reference taken from them before fresh()
    // dangles afterwards, so tests that call fresh() in a loop go through `bike.drive` anew each
    // time.
    std::unique_ptr<Engine> world;
    MotorbikeDriveRig bike;
    RiderCameraRig* rig = nullptr;

    void SetUp() override { fresh(); }
    // A new world with the bike standing at the origin, facing +z.
    void fresh() {
        // Tears the old world down first; the assignment alone would build the new engine while
        // the old one was still alive.
        world.reset();
        world = std::make_unique<Engine>();
        Scene& scene = world->scene();
        scene.createObject("ground").addComponent<PlaneCollider>([](PlaneCollider& p) { p.setFriction(0.9f); });
        bike = MotorbikeDriveRig::build(scene, Street::bikeTuning(), {0.0f, 0.7f, 0.0f});
        // The reset tests depend on these values: a 2 s delay between resets, an upward push of 1
        // m/s and a height of 0.75 m above a node.
        rig = &scene.createObject("rig").addComponent<RiderCameraRig>([&](RiderCameraRig& r) {
            r.bikeScript = bike.drive;
            r.restDelay = 2.0f;
            r.restPush = 1.0f;
            r.restHeight = 0.75f;
        });
        run(1.0f);  // settles on its springs
    }
    void run(float seconds) {
        // Rounds, because the float quotient can fall just under a whole number and truncation
        // would then lose a step: 0.1 s must give 5 steps.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) world->runFrame(kStep);
    }
    // Runs until the drive's speed reaches `kmh`; the seconds it took, or -1 past `limit`.
    float timeTo(float kmh, float limit) {
        // Tests the speed before stepping, so a bike already fast enough gives 0. Callers assert a
        // result above 0, which rejects both that and the -1 of a timeout.
        for (float t = 0.0f; t < limit; t += kStep) {
            if (bike.drive->speed >= kmh) return t;
            world->runFrame(kStep);
        }
        return -1.0f;
    }
    float rollDegrees() const {
        // Euler angles run from 0 to 360, so a lean of 10 degrees to the right reads 350 and
        // becomes -10 here.
        const float roll = bike.root->transform().eulerAngles().z;
        return roll > 180.0f ? roll - 360.0f : roll;
    }
};

// Uses the whole velocity, vertical part included; 10 m/s gives 36 km/h.
float kmh(const Rigidbody& body) { return body.velocity().magnitude() * 3.6f; }

TEST_F(StreetBike, FullThrottleClimbsThroughTheGearsStraightAndUprightToTheLimiter) {
    const MotorbikeDrive& drive = *bike.drive;
    const float limit = drive.bikeSetting.LimitForwardSpeed;
    rig->BikeAccelForward(1.0f);
    float to100 = -1.0f;
    int topGear = 0;
    int shiftSteps = 0;
    float worstRoll = 0.0f;
    float worstSpeedError = 0.0f;
    for (float t = 0.0f; t < 30.0f; t += kStep) {
        const float bodySpeed = kmh(*bike.body);  // as the step begins, when the readers read the drive
        world->runFrame(kStep);
        worstSpeedError = std::max(worstSpeedError, std::fabs(drive.speed - bodySpeed));
        // Latches the first crossing only; the negative start value means not reached yet.
        if (to100 < 0.0f && drive.speed >= 100.0f) to100 = t;
        topGear = std::max(topGear, drive.currentGear);
        // Counts the steps during which a shift is under way, not the number of shifts.
        shiftSteps += drive.shift;
        worstRoll = std::max(worstRoll, std::fabs(rollDegrees()));
        ASSERT_GE(drive.motorRPM, 0.0f);
        // motorRPM is counted from idle upwards, so its ceiling is the maximum less the idle
        // speed.
        ASSERT_LE(drive.motorRPM, drive.bikeSetting.maxRPM - drive.bikeSetting.idleRPM);
        ASSERT_TRUE(drive.grounded) << "at " << t << " s";
    }
    // 100 km/h is 27.8 m/s, so these bounds ask for a mean acceleration of roughly 6.6 to 8.7
    // m/s^2.
    EXPECT_GT(to100, 3.2f);
    EXPECT_LT(to100, 4.2f);
    EXPECT_GE(topGear, 4);  // fifth gear, counted from 0
    EXPECT_GT(shiftSteps, 0);
    EXPECT_FALSE(drive.shift && drive.speed > limit);
    EXPECT_NEAR(drive.speed, limit, 3.0f);                            // held at the limiter
    EXPECT_LT(worstRoll, 1.0f);                                       // degrees
    EXPECT_LT(std::fabs(bike.root->transform().position().x), 0.3f);  // m off the line after ~1.5 km
    EXPECT_LT(worstSpeedError, 1e-3f);                                // speed is the body's, in km/h
}

TEST_F(StreetBike, BrakesStopItAndItStaysAtRest) {
    struct Case {
        const char* what;
        bool mustBrake;  // the hard-braking flag instead of the lever (throttle still held)
    };
    for (const Case& c : {Case{"the brake lever", false}, Case{"hard braking", true}}) {
        SCOPED_TRACE(c.what);
        fresh();
        rig->BikeAccelForward(1.0f);
        ASSERT_GT(timeTo(100.0f, 6.0f), 0.0f);
        const float from = bike.root->transform().position().z;
        // The throttle stays at full here, so the flag has to win against it, both while stopping
        // and during the rest that follows.
        if (c.mustBrake) bike.drive->MustBrake = true;
        else {
            rig->BikeAccelForward(0.0f);
            rig->BikeAccelBack(1.0f);
        }
        float stopped = -1.0f;
        for (float t = 0.0f; t < 8.0f && stopped < 0.0f; t += kStep) {
            world->runFrame(kStep);
            if (bike.drive->speed < 0.5f) stopped = t;
        }
        ASSERT_GT(stopped, 0.0f);
        const float distance = bike.root->transform().position().z - from;
        // From 27.8 m/s, stopping in 35 m takes 27.8^2 / (2 * 35), about 11 m/s^2.
        EXPECT_GT(distance, 35.0f);  // m: no better than about 1.1 g
        EXPECT_LT(distance, 75.0f);  // m: no worse than about 0.55 g
        EXPECT_LT(std::fabs(rollDegrees()), 5.0f);
        // The lever must be let go before the wait: held at a standstill it would put the bike
        // into reverse.
        rig->BikeAccelBack(0.0f);
        if (!c.mustBrake) rig->BikeAccelForward(0.0f);
        run(2.0f);
        EXPECT_LT(bike.drive->speed, 0.3f);
        EXPECT_FALSE(bike.drive->Backward);
    }
}

TEST_F(StreetBike, TheBrakeHeldAtAStandstillReversesSlowly) {
    rig->BikeAccelBack(1.0f);
    run(3.0f);
    const MotorbikeDrive& drive = *bike.drive;
    EXPECT_TRUE(drive.Backward);
    EXPECT_EQ(drive.currentGear, 0);
    EXPECT_LT(bike.root->transform().position().z, -0.5f);
    // Speed stays positive in reverse; the direction shows only in the Backward flag and the
    // falling z.
    EXPECT_GT(drive.speed, 0.5f * drive.bikeSetting.LimitBackwardSpeed);
    EXPECT_LT(drive.speed, drive.bikeSetting.LimitBackwardSpeed + 1.0f);
    rig->BikeAccelBack(0.0f);
    rig->BikeAccelForward(0.5f);
    run(0.1f);
    EXPECT_FALSE(drive.Backward);
}

TEST_F(StreetBike, SteeringNarrowsWithSpeedAndTheBikeLeansIntoTheTurn) {
    rig->BikeSteer(1.0f);
    run(1.0f);
    EXPECT_NEAR(bike.drive->steer, bike.drive->bikeSetting.maxSteerAngle, 1e-3f);  // at a standstill
    struct Case {
        float speed;     // km/h
        float maxSteer;  // degrees the full bar may give there
    };
    // Carries the previous case's angle, so the cases must stay in order of rising speed: each has
    // to steer less than the one before, and the first less than the standstill maximum.
    float lastSteer = bike.drive->bikeSetting.maxSteerAngle;
    for (const Case& c : {Case{40.0f, 15.0f}, Case{80.0f, 5.0f}, Case{140.0f, 2.0f}}) {
        SCOPED_TRACE(c.speed);
        fresh();
        rig->BikeAccelForward(1.0f);
        ASSERT_GT(timeTo(c.speed, 15.0f), 0.0f);
        rig->BikeAccelForward(0.1f);
        rig->BikeSteer(1.0f);
        const float x0 = bike.root->transform().position().x;
        run(1.5f);
        EXPECT_GT(bike.drive->steer, 0.0f);
        EXPECT_LT(bike.drive->steer, c.maxSteer);
        EXPECT_LT(bike.drive->steer, lastSteer);
        lastSteer = bike.drive->steer;
        EXPECT_GT(bike.root->transform().position().x, x0 + 1.0f);  // turned right
        EXPECT_LT(rollDegrees(), -5.0f);                            // leaning right (roll to the right is negative z)
        EXPECT_GT(rollDegrees(), -50.0f);                           // and still up
        EXPECT_TRUE(bike.drive->grounded);
    }
}

TEST_F(StreetBike, CrashedItGivesNoDriveSteersStraightAndFalls) {
    const MotorbikeDrive& drive = *bike.drive;
    rig->BikeAccelForward(1.0f);
    rig->BikeSteer(0.5f);
    ASSERT_GT(timeTo(40.0f, 5.0f), 0.0f);
    bike.drive->crash = true;
    run(4.0f);
    // Throttle and bar are still held from before the crash, so these zeros come from the crash
    // flag and not from released controls.
    EXPECT_EQ(bike.rearWheel->motorTorque, 0.0f);
    EXPECT_EQ(drive.steer, 0.0f);
    EXPECT_FALSE(drive.activeControl);
    EXPECT_GT(std::fabs(rollDegrees()), 60.0f);  // on its side
    // Control returns with the flag alone; nothing stands the bike up first.
    bike.drive->crash = false;
    run(0.1f);
    EXPECT_TRUE(drive.activeControl);
}

TEST_F(StreetBike, EachRiderCommandStoresItsArgumentInTheDrive) {
    MotorbikeDrive& drive = *bike.drive;
    rig->BikeAccelForward(0.7f);
    EXPECT_FLOAT_EQ(drive.accelFwd, 0.7f);
    rig->BikeAccelBack(0.4f);
    // The lever's argument is stored negated, unlike the throttle's.
    EXPECT_FLOAT_EQ(drive.accelBack, -0.4f);
    rig->BikeSteer(-0.3f);
    EXPECT_FLOAT_EQ(drive.steerAmount, -0.3f);
    rig->BikeHandBrake(true);
    EXPECT_TRUE(drive.brake);
    rig->BikeShift(true);
    EXPECT_TRUE(drive.shift);
    // The rider's command raises both flags, whereas `shift` also goes up during the drive's own
    // gear changes.
    EXPECT_TRUE(drive.shiftCommand);
}

TEST_F(StreetBike, ItsOwnGearChangesFireNoNitroButTheRidersShiftCommandDoes) {
    NitrousTank& tank = bike.root->addComponent<NitrousTank>([&](NitrousTank& t) {
        t.drive = bike.drive;
        t.numberOfTanks = 1;
        t.timeToEmptyTank = 4.0f;     // s
        t.ogTimeToEmptyTanks = 4.0f;  // s
        t.boostAcceleration = 3.0f;   // m/s^2
    });
    rig->BikeAccelForward(1.0f);
    int shiftSteps = 0;
    for (float t = 0.0f; t < 10.0f; t += kStep) {
        world->runFrame(kStep);
        shiftSteps += bike.drive->shift;
    }
    // Without a gear change in the run, the unused tank below would prove nothing.
    ASSERT_GT(shiftSteps, 0);
    EXPECT_FLOAT_EQ(tank.usedSeconds, 0.0f);
    rig->BikeShift(true);
    run(1.0f);
    // One second of command uses one second of the tank's four; the tolerance is one and a half
    // steps.
    EXPECT_NEAR(tank.usedSeconds, 1.0f, 0.03f);
    rig->BikeShift(false);
    run(0.5f);
    EXPECT_NEAR(tank.usedSeconds, 1.0f, 0.03f);
}

TEST_F(StreetBike, TheResetPutsTheBikeAtTheLastPassedNodeOrItsStartAndAlwaysGivesBackFullTime) {
    struct Case {
        const char* what;
        bool node;
        Vector3 expected;  // m, where the root stands after the reset
    };
    const Vector3 nodeAt{3.0f, 0.0f, 40.0f};
    const Quaternion nodeTurn = Quaternion::euler(0.0f, 30.0f, 0.0f);
    // restHeight is added to a node's position, giving (3, 0.75, 40), but not to the start pose,
    // which already stands at 0.7.
    for (const Case& c : {Case{"at the node", true, nodeAt + Vector3{0.0f, 0.75f, 0.0f}},
                          Case{"no node yet: the start pose", false, {0.0f, 0.7f, 0.0f}}}) {
        SCOPED_TRACE(c.what);
        fresh();
        Transform& node = world->scene().createObject("Node").transform();
        node.setPosition(nodeAt);
        node.setRotation(nodeTurn);
        const Quaternion startTurn = Quaternion::identity();  // as built, when the rig started
        if (c.node) rig->lastPassedNode = &node;
        rig->BikeAccelForward(1.0f);
        rig->BikeSteer(0.3f);
        ASSERT_GT(timeTo(60.0f, 5.0f), 0.0f);
        // Makes sure there is a gear or engine speed to clear, or the zero checks after the reset
        // would pass by themselves.
        ASSERT_GT(bike.drive->currentGear + bike.drive->motorRPM, 0.0f);
        world->time().setTimeScale(0.65f);
        // Stored commands outlive a reset, so they are cleared here to let the bike stand still in
        // the last two seconds.
        rig->BikeAccelForward(0.0f);
        rig->BikeSteer(0.0f);
        rig->RestBike();
        EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
        EXPECT_EQ(rig->restCount(), 1);
        // No frame runs between the reset and these checks, so position and velocity can be
        // compared exactly.
        EXPECT_EQ(bike.root->transform().position(), c.expected);
        const Quaternion turn = c.node ? nodeTurn : startTurn;
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::fabs(Quaternion::dot(bike.root->transform().rotation(), turn)), 1.0f, 1e-5f);
        EXPECT_EQ(bike.body->velocity(), (Vector3{0.0f, 1.0f, 0.0f}));  // the push alone
        EXPECT_EQ(bike.body->angularVelocity(), Vector3::zero());
        EXPECT_EQ(bike.drive->currentGear, 0);
        EXPECT_EQ(bike.drive->motorRPM, 0.0f);
        EXPECT_EQ(bike.drive->steer, 0.0f);
        run(2.0f);
        EXPECT_TRUE(bike.drive->grounded);  // back on its wheels
        EXPECT_LT(bike.drive->speed, 1.0f);
        EXPECT_LT(std::fabs(rollDegrees()), 2.0f);
    }
}

TEST_F(StreetBike, AResetAskedForWithinTheRestDelayOnlyGivesBackFullTime) {
    // The first reset goes through at once and starts the delay.
    rig->RestBike();
    ASSERT_EQ(rig->restCount(), 1);
    rig->BikeAccelForward(1.0f);
    run(1.5f);  // real seconds: within the 2 s delay
    const Vector3 ridden = bike.root->transform().position();
    world->time().setTimeScale(0.65f);
    rig->RestBike();
    EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_EQ(rig->restCount(), 1);
    EXPECT_EQ(bike.root->transform().position(), ridden);
    EXPECT_GT(bike.drive->speed, 5.0f);  // km/h: riding on as it was
    // 1.5 s and 0.6 s make 2.1 s since the accepted reset. The refused one must not restart the
    // delay, or only 0.6 s would count and this reset would be refused too.
    run(0.6f);                           // past the delay
    rig->RestBike();
    EXPECT_EQ(rig->restCount(), 2);
    EXPECT_EQ(bike.root->transform().position(), (Vector3{0.0f, 0.7f, 0.0f}));
}

}  // namespace
}  // namespace lanesplit
