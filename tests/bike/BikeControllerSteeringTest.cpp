/*
 * Drives steering and the rider's weight shift through the input record, then calls either steer()
 * alone or the whole step. The steering tests read the front wheel's steer angle and the
 * handlebar's world rotation. The weight shift tests compare the marker's local position with the
 * body's centre of mass. The step copies marker to body at its own sync points, so the two can
 * differ for one step.
 */
#include <gtest/gtest.h>

#include "StagedBike.h"

namespace lanesplit {
namespace {

TEST(BikeControllerSteering, SteerAngleIsTheSpeedLimitTimesTheInput) {
    struct Case {
        float kmh;
        float horizontal;
        bool crashed;
        float steer;  // degrees
    };
    // The row on the ease lies a quarter of the way between the keys at 0 and 100 km/h. Smoothstep
    // 3t² - 2t³ at t = 1/4 is 3/16 - 2/64 = 0.15625, so the limit is 20 - 19 * 0.15625 = 17.03
    // degrees.
    const Case cases[] = {
        {50.0f, 0.5f, false, 5.25f},                                          // limit 10.5 at 50 km/h
        {0.0f, -1.0f, false, -20.0f},                                         // full lock at standstill, to the left
        {130.0f, 1.0f, false, 1.0f},                                          // one degree from 100 km/h on
        {100.0f, 0.5f, false, 0.5f},                                          // the last key
        {25.0f, 1.0f, false, 20.0f - 19.0f * (3.0f / 16.0f - 2.0f / 64.0f)},  // on the ease
        {0.0f, 1.0f, true, 0.0f},                                             // crashed: straight
        {0.0f, 0.0f, false, 0.0f},                                            // no input: straight
    };
    for (const Case& c : cases) {
        StagedBike rig;
        // A non-zero start makes the two zero rows meaningful: steer() has to write the 0, not
        // merely leave the angle alone.
        rig.front->steerAngle = 7.0f;
        rig.bike->bikeSpeed = c.kmh;
        rig.bike->crashed = c.crashed;
        rig.hub->Horizontal = c.horizontal;
        rig.bike->steer();
        EXPECT_NEAR(rig.front->steerAngle, c.steer, 1e-4f) << c.kmh << " " << c.horizontal;
    }
}

// At standstill the limit is 20 degrees, so input 0.4 gives 8. Centring the input straightens the
// wheel, but the handlebar keeps its last rotation.
TEST(BikeControllerSteering, HandlebarTurnsWithASteeredWheelAndStaysWhenCentred) {
    StagedBike rig;
    rig.hub->Horizontal = 0.4f;
    rig.bike->steer();
    // Upright bike: the wheel's world rotation is the identity, so no roll term either.
    EXPECT_EQ(rig.handlebar->rotation(), Quaternion::euler(0.0f, 8.0f, 0.0f));
    rig.hub->Horizontal = 0.0f;
    rig.bike->steer();
    EXPECT_FLOAT_EQ(rig.front->steerAngle, 0.0f);
    EXPECT_EQ(rig.handlebar->rotation(), Quaternion::euler(0.0f, 8.0f, 0.0f));
}

TEST(BikeControllerSteering, HandlebarFollowsTheBikesHeadingWithASmallRoll) {
    StagedBike rig;
    rig.setAngles(0.0f, 90.0f, 30.0f);
    rig.hub->Horizontal = -0.5f;
    rig.bike->steer();
    const Quaternion wheel = rig.front->transform().rotation();
    // The roll term is the z component of the wheel's quaternion, taken as degrees. It cannot
    // exceed 1 in size, which is why the next check allows less than one degree of difference.
    EXPECT_EQ(rig.handlebar->rotation(), wheel * Quaternion::euler(0.0f, -10.0f, wheel.z));
    EXPECT_LT(Quaternion::angle(rig.handlebar->rotation(), wheel * Quaternion::euler(0.0f, -10.0f, 0.0f)), 1.0f);
}

TEST(BikeControllerSteering, WeightShiftMovesTheMarkerAndSyncs) {
    struct Case {
        float vms;
        float hms;
        Vector3 centre;  // body centre of mass after a coasting step
        float tmpMassShift;
    };
    // The shift moves the marker in x and z only, so all rows share the riding height.
    const float y = StagedBike::kNormalCoM;
    const Case cases[] = {
        {1.0f, 0.0f, {0.0f, y, 0.08f}, 0.08f},     // forward by VMS / 12.5
        {-0.5f, 0.0f, {0.0f, y, -0.04f}, -0.04f},  // back
        {0.0f, -1.0f, {-0.025f, y, 0.0f}, 0.0f},   // left by HMS / 40
        {0.5f, 1.0f, {0.025f, y, 0.04f}, 0.04f},   // both
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.hub->VerticalMassShift = c.vms;
        rig.hub->HorizontalMassShift = c.hms;
        rig.step();
        EXPECT_EQ(rig.body->centerOfMass(), c.centre) << c.vms << " " << c.hms;
        EXPECT_FLOAT_EQ(rig.bike->tmpMassShift, c.tmpMassShift);
    }
}

TEST(BikeControllerSteering, LettingGoRecentresTheMarkerAtOnceAndTheBodyAtTheNextSync) {
    StagedBike rig;
    rig.hub->VerticalMassShift = 1.0f;
    rig.hub->HorizontalMassShift = 1.0f;
    rig.step();
    rig.hub->VerticalMassShift = 0.0f;
    rig.hub->HorizontalMassShift = 0.0f;
    rig.hub->Vertical = -1.0f;  // braking: the last sync of the step comes before the recentring
    rig.hub->rearBrakeOn = false;
    rig.bike->ESP = true;
    rig.hub->ESPMode = true;
    rig.step();
    EXPECT_EQ(rig.marker->localPosition(), Vector3(0.0f, StagedBike::kNormalCoM, 0.0f));
    EXPECT_FLOAT_EQ(rig.bike->tmpMassShift, 0.0f);
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.025f, StagedBike::kNormalCoM, 0.08f));
    // The input has not changed. This step's sync picks up the marker that the previous step
    // recentred, so the body lags by one step.
    rig.step();
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.0f, StagedBike::kNormalCoM, 0.0f));
}

// The crashed flag forces the steer angle to zero but leaves the weight shift working: 1 / 12.5 =
// 0.08 reaches both marker and body within the same step.
TEST(BikeControllerSteering, WeightShiftStillWorksWhileCrashed) {
    StagedBike rig;
    rig.bike->crashed = true;
    rig.hub->VerticalMassShift = 1.0f;
    rig.step();
    EXPECT_FLOAT_EQ(rig.marker->localPosition().z, 0.08f);
    EXPECT_FLOAT_EQ(rig.body->centerOfMass().z, 0.08f);
}

}  // namespace
}  // namespace lanesplit
