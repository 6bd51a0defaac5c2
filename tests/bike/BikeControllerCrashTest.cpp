#include <gtest/gtest.h>

#include "StagedBike.h"

namespace lanesplit {
namespace {

TEST(BikeControllerCrash, RollOrPitchInsideItsWindowIsACrash) {
    struct Case {
        float pitch;  // local Euler x as read back, degrees
        float roll;   // local Euler z as read back, degrees
        bool crash;   // windows 60..300 for both
    };
    const Case cases[] = {
        {0.0f, 70.0f, true},    // rolled over to the left
        {0.0f, 290.0f, true},   // rolled over to the right
        {0.0f, 30.0f, false},   // leaning
        {0.0f, 330.0f, false},  // leaning the other way
        {290.0f, 0.0f, true},   // 70 degrees nose up
        {10.0f, 0.0f, false},   // nose slightly down
        {60.0f, 0.0f, true},    // the bounds belong to the window
        {0.0f, 0.0f, false},    // upright
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.setAngles(c.pitch, 0.0f, c.roll);
        rig.bike->detectCrash();
        EXPECT_EQ(rig.bike->crashed, c.crash) << c.pitch << " " << c.roll;
        if (!c.crash) continue;
        EXPECT_FLOAT_EQ(rig.body->drag(), 0.1f);
        EXPECT_FLOAT_EQ(rig.body->angularDrag(), 0.01f);
        EXPECT_EQ(rig.marker->localPosition(), Vector3(0.0f, StagedBike::kCrashedCoM, 0.0f));
        EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.0f, StagedBike::kCrashedCoM, 0.0f));
    }
}

TEST(BikeControllerCrash, ACrashedBikeStaysCrashedAndGetsNoDrive) {
    StagedBike rig;
    rig.setAngles(0.0f, 0.0f, 90.0f);
    rig.step();
    ASSERT_TRUE(rig.bike->crashed);
    rig.setAngles(0.0f, 0.0f, 10.0f);  // lying back outside the windows
    rig.rear->motorTorque = 500.0f;
    rig.hub->Vertical = 1.0f;
    rig.hub->Horizontal = 1.0f;
    rig.hub->rearBrakeOn = true;
    rig.step();
    EXPECT_TRUE(rig.bike->crashed);
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, 0.0f);  // cut at the end of the step
    EXPECT_FLOAT_EQ(rig.rear->brakeTorque, 0.0f);  // rear brake released
    EXPECT_FLOAT_EQ(rig.front->steerAngle, 0.0f);  // straight
}

TEST(BikeControllerCrash, RestartStandsTheBikeUpWhereItIsHigherAndAtRest) {
    StagedBike rig;
    rig.bike->transform().setPosition({4.0f, 2.0f, 7.0f});
    rig.setAngles(20.0f, 30.0f, 90.0f);
    rig.step();
    ASSERT_TRUE(rig.bike->crashed);
    rig.body->setVelocity({1.0f, 2.0f, 3.0f});
    rig.body->setAngularVelocity({1.0f, 0.0f, 0.0f});
    rig.rear->brakeTorque = 300.0f;
    rig.hub->restartBike = true;
    for (int i = 1; i <= 3; ++i) {
        rig.step();
        EXPECT_FALSE(rig.bike->crashed);
        EXPECT_NEAR(rig.bike->transform().position().y, 2.0f + 0.1f * i, 1e-5f);  // each held step lifts it
    }
    EXPECT_NEAR(rig.bike->transform().position().x, 4.0f, 1e-6f);
    EXPECT_EQ(rig.bike->transform().rotation(), Quaternion::euler(0.0f, 30.0f, 0.0f));  // heading kept
    EXPECT_EQ(rig.body->velocity(), Vector3::zero());
    EXPECT_EQ(rig.body->angularVelocity(), Vector3::zero());
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.0f, StagedBike::kNormalCoM, 0.0f));
    EXPECT_FLOAT_EQ(rig.rear->brakeTorque, 0.0f);
}

TEST(BikeControllerCrash, FullRestartGoesBackToTheStartPose) {
    StagedBike rig;
    rig.bike->transform().setPosition({40.0f, 3.0f, 70.0f});
    rig.setAngles(0.0f, 120.0f, 80.0f);
    rig.hub->fullRestartBike = true;
    rig.step();  // alone it does nothing
    EXPECT_NEAR(rig.bike->transform().position().x, 40.0f, 1e-5f);
    rig.hub->restartBike = true;
    rig.step();
    EXPECT_EQ(rig.bike->transform().position(), Vector3(0.0f, 1.1f, -11.0f));
    EXPECT_EQ(rig.bike->transform().rotation(), Quaternion::identity());
    EXPECT_FALSE(rig.bike->crashed);
}

TEST(BikeControllerCrash, AWindowAroundZeroTurnsEveryRestartIntoACrash) {
    StagedBike rig;
    rig.bike->crashAngle01 = 0.0f;
    rig.bike->crashAngle02 = 10.0f;
    rig.hub->restartBike = true;
    rig.step();
    EXPECT_TRUE(rig.bike->crashed);
    EXPECT_EQ(rig.marker->localPosition(), Vector3(0.0f, StagedBike::kCrashedCoM, 0.0f));
}

}  // namespace
}  // namespace lanesplit
