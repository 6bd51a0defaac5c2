#include <gtest/gtest.h>

#include "StagedBike.h"

namespace lanesplit {
namespace {

TEST(BikeControllerSetup, CreationValuesAndDefaultSteeringCurve) {
    StagedBikeController fresh;
    EXPECT_TRUE(fresh.forgeBlocked);
    EXPECT_TRUE(fresh.isFrontWheelInAir);
    EXPECT_FALSE(fresh.crashed);
    EXPECT_EQ(fresh.CurrentGear, 0);
    // 20 degrees at standstill, 10.5 at 50 km/h, 1 from 100 km/h on.
    EXPECT_FLOAT_EQ(fresh.wheelbarRestrictCurve.evaluate(0.0f), 20.0f);
    EXPECT_FLOAT_EQ(fresh.wheelbarRestrictCurve.evaluate(50.0f), 10.5f);
    EXPECT_FLOAT_EQ(fresh.wheelbarRestrictCurve.evaluate(100.0f), 1.0f);
    EXPECT_FLOAT_EQ(fresh.wheelbarRestrictCurve.evaluate(180.0f), 1.0f);
}

TEST(BikeControllerSetup, BeforeTheFirstFrameScalesCapturesAndSyncs) {
    StagedBike rig;
    StagedBikeController& bike = *rig.bike;
    // Authored 100 and 150 are applied as 3000 and 3000, once.
    EXPECT_FLOAT_EQ(bike.frontBrakePower, 3000.0f);
    EXPECT_FLOAT_EQ(bike.EngineTorque, 3000.0f);
    rig.engine.runFrame(0.001f);
    EXPECT_FLOAT_EQ(bike.EngineTorque, 3000.0f);
    EXPECT_EQ(bike.normalFrontSuspSpring, 35000);
    EXPECT_EQ(bike.normalRearSuspSpring, 30000);
    EXPECT_FLOAT_EQ(bike.baseDistance, 1.4f);
    EXPECT_EQ(bike.m_body.get(), rig.body);
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.0f, StagedBike::kNormalCoM, 0.0f));
    EXPECT_EQ(rig.body->interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(rig.colour(*rig.frontMesh), Color::black());
    EXPECT_EQ(rig.colour(*rig.rearMesh), Color::black());
    EXPECT_EQ(bike.outsideControls.get(), rig.hub);
}

TEST(BikeControllerSetup, SpringsAreCapturedTruncatedAndInertiaIsKept) {
    StagedBike rig("coll_front_wheel", false);
    rig.rear->suspensionSpring.spring = 7.9f;
    rig.front->suspensionSpring.spring = 35000.99f;
    const Vector3 inertia = rig.body->inertiaTensor();
    rig.begin();
    EXPECT_EQ(rig.bike->normalRearSuspSpring, 7);
    EXPECT_EQ(rig.bike->normalFrontSuspSpring, 35000);
    EXPECT_EQ(rig.body->inertiaTensor(), inertia);
}

TEST(BikeControllerStep, SpeedIsKilometresPerHourToOneDecimalWhateverTheDirection) {
    struct Case {
        Vector3 velocity;  // m/s
        float kmh;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 12.5f}, 45.0f},   // forward
        {{0.0f, 0.0f, 0.0f}, 0.0f},     // at rest
        {{0.0f, 0.0f, -2.0f}, 7.2f},    // backwards reads positive
        {{3.0f, 0.0f, 4.0f}, 18.0f},    // any direction, by the length
        {{0.0f, 0.0f, 0.0139f}, 0.1f},  // 0.05004 km/h rounds up to one tenth
    };
    StagedBike rig;
    for (const Case& c : cases) {
        rig.body->setVelocity(c.velocity);
        rig.bike->measureSpeed();
        EXPECT_NEAR(rig.bike->bikeSpeed, c.kmh, 1e-5f) << c.velocity.z;
    }
}

TEST(BikeControllerStep, AirDragFollowsSpeedAndCrashValuesPersistUntilARestart) {
    StagedBike rig;
    rig.body->setVelocity({0.0f, 0.0f, 42.0f});
    rig.step();
    EXPECT_NEAR(rig.body->drag(), 0.2f, 1e-6f);
    EXPECT_NEAR(rig.body->angularDrag(), 9.1f, 1e-5f);

    rig.setAngles(0.0f, 0.0f, 70.0f);  // rolled into the crash window
    rig.step();
    ASSERT_TRUE(rig.bike->crashed);
    rig.setAngles(0.0f, 0.0f, 0.0f);
    rig.step();
    EXPECT_FLOAT_EQ(rig.body->drag(), 0.1f);
    EXPECT_FLOAT_EQ(rig.body->angularDrag(), 0.01f);

    rig.hub->restartBike = true;
    rig.step();
    rig.hub->restartBike = false;
    rig.body->setVelocity({0.0f, 0.0f, 42.0f});
    rig.step();
    EXPECT_NEAR(rig.body->drag(), 0.2f, 1e-6f);
}

TEST(BikeControllerStep, SwingArmPitchFollowsRearWheelHeightKeepingItsOtherAngles) {
    struct Case {
        float wheelHeight;  // m, local y of the visible rear wheel
        float pitch;        // degrees
    };
    const Case cases[] = {
        {0.05f, -3.0f},   // 100 degrees per metre, offset -8
        {0.08f, 0.0f},    // the offset cancelled
        {-0.1f, -18.0f},  // hanging wheel
    };
    StagedBike rig;
    for (const Case& c : cases) {
        rig.swingArm->setLocalEulerAngles({10.0f, 5.0f, 2.0f});
        rig.rearMesh->transform().setLocalPosition({0.0f, c.wheelHeight, 0.0f});
        rig.bike->pitchSwingArm();
        EXPECT_EQ(rig.swingArm->localRotation(), Quaternion::euler(c.pitch, 5.0f, 2.0f)) << c.wheelHeight;
    }
}

TEST(BikeControllerStep, LowerForkAndFrontWheelOffsetFollowTheFrontWheel) {
    StagedBike rig;
    rig.frontMesh->transform().setLocalPosition({0.01f, 0.3f, 0.2f});
    rig.bike->moveLowerFork();
    EXPECT_EQ(rig.forkLower->localPosition(), Vector3(0.0f, 0.15f, 0.05f));
    rig.bike->offsetFrontWheelByFork();
    EXPECT_EQ(rig.frontMesh->transform().localPosition(), Vector3(0.01f, 0.3f, 0.2f - 0.11f));
}

TEST(BikeControllerStep, FrontWheelOffsetDoesNotBuildUpFromStepToStep) {
    StagedBike rig;
    rig.step();
    const Vector3 first = rig.frontMesh->transform().localPosition();
    rig.step();
    rig.step();
    EXPECT_EQ(rig.frontMesh->transform().localPosition(), first);
    // Placed on the ground (root at 0.45, radius 0.3): wheel 0.15 below the collider, so the fork
    // sits at -0.3 and the wheel moves back by 0.02.
    EXPECT_NEAR(first.y, -0.15f, 1e-5f);
    EXPECT_NEAR(first.z, -0.02f, 1e-5f);
}

TEST(BikeControllerStep, WheelPlacementFindsTheGroundOrHangsTheWheel) {
    StagedBike rig;
    rig.front->steerAngle = 10.0f;
    rig.bike->ApplyLocalPositionToVisuals(*rig.front);
    EXPECT_FALSE(rig.bike->isFrontWheelInAir);
    EXPECT_EQ(rig.bike->wheelCCenter, Vector3(0.0f, 0.45f, 0.7f));
    EXPECT_EQ(rig.frontMesh->transform().position(), Vector3(0.0f, 0.3f, 0.7f));  // on the hit, a radius up
    EXPECT_EQ(rig.frontMesh->transform().localRotation(), Quaternion::euler(0.0f, 10.0f, 0.0f));

    rig.bike->transform().setPosition({0.0f, 1.0f, 0.0f});  // ray of 0.5 m misses the ground
    rig.bike->ApplyLocalPositionToVisuals(*rig.front);
    EXPECT_TRUE(rig.bike->isFrontWheelInAir);
    EXPECT_EQ(rig.frontMesh->transform().position(), Vector3(0.0f, 0.8f, 0.7f));  // full travel down

    // Only the object named "coll_front_wheel" tells whether the front wheel is in the air.
    rig.bike->transform().setPosition({0.0f, StagedBike::kRootHeight, 0.0f});
    rig.bike->ApplyLocalPositionToVisuals(*rig.rear);
    EXPECT_TRUE(rig.bike->isFrontWheelInAir);
}

TEST(BikeControllerStep, WheelWithoutVisibleChildIsLeftAlone) {
    StagedBike rig;
    GameObject& bare = rig.engine.scene().createObject("coll_front_wheel", &rig.bike->transform());
    WheelCollider& collider = bare.addComponent<WheelCollider>();
    rig.bike->wheelCCenter = Vector3(9.0f, 9.0f, 9.0f);
    rig.bike->ApplyLocalPositionToVisuals(collider);
    EXPECT_TRUE(rig.bike->isFrontWheelInAir);  // still its creation value
    EXPECT_EQ(rig.bike->wheelCCenter, Vector3(9.0f, 9.0f, 9.0f));
}

TEST(BikeControllerStep, VisibleWheelSpinsByRpmOverTheStep) {
    StagedBike rig;
    rig.rear->rpm = 600.0f;
    rig.body->setUseGravity(false);
    rig.engine.runFrame(0.02f);  // exactly one physics step
    // 600 rpm for 0.02 s is 72 degrees about the wheel's own x axis.
    EXPECT_EQ(rig.rearMesh->transform().localRotation(), Quaternion::euler(72.0f, 0.0f, 0.0f));
}

TEST(BikeControllerStep, IndicatorColoursShowWhatTheStepDid) {
    struct Case {
        float vertical;
        bool rearBrake;
        Color front;
        Color rear;
    };
    const Case cases[] = {
        {0.0f, false, Color::black(), Color::black()},   // nothing: both black
        {0.5f, false, Color::black(), Color::green()},   // drive: rear green
        {0.5f, true, Color::black(), Color::red()},      // drive and rear brake: the brake comes later
        {-0.5f, false, Color::red(), Color::black()},    // front brake
        {-0.5f, true, Color::red(), Color::red()},       // both brakes
        {0.95f, false, Color::black(), Color::green()},  // boost
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.hub->Vertical = c.vertical;
        rig.hub->rearBrakeOn = c.rearBrake;
        rig.step();
        EXPECT_EQ(rig.colour(*rig.frontMesh), c.front) << c.vertical << " " << c.rearBrake;
        EXPECT_EQ(rig.colour(*rig.rearMesh), c.rear) << c.vertical << " " << c.rearBrake;
    }
}

}  // namespace
}  // namespace lanesplit
