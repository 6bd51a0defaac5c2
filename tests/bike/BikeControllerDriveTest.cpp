#include <gtest/gtest.h>

#include "StagedBike.h"

namespace lanesplit {
namespace {

TEST(BikeControllerDrive, ThrottleAndBoostTorquesDragAndMarker) {
    struct Case {
        float vertical;
        bool esp;
        float motor;        // N m on the rear wheel
        float angularDrag;  // after the step, at rest
        Vector3 centre;     // the body's centre of mass after the step
    };
    const float riding = StagedBike::kNormalCoM;
    const Case cases[] = {
        {0.5f, false, 1500.0f, 7.0f, {0.0f, riding, 0.0f}},    // forward drive in proportion
        {0.9f, false, 2700.0f, 7.0f, {0.0f, riding, 0.0f}},    // 0.9 is not yet boost
        {0.95f, false, 3600.0f, 20.0f, {0.0f, -0.5f, -1.0f}},  // boost: 1.2 x torque, wheelie centre
        {1.0f, true, 3600.0f, 20.0f, {0.0f, riding, 0.0f}},    // boost with the aid: riding centre
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.front->brakeTorque = 400.0f;
        rig.hub->Vertical = c.vertical;
        rig.hub->ESPMode = c.esp;
        rig.step();
        EXPECT_FLOAT_EQ(rig.rear->motorTorque, c.motor) << c.vertical;
        EXPECT_FLOAT_EQ(rig.front->brakeTorque, 0.0f) << c.vertical;  // driving releases the front brake
        EXPECT_FLOAT_EQ(rig.body->angularDrag(), c.angularDrag) << c.vertical;
        EXPECT_EQ(rig.body->centerOfMass(), c.centre) << c.vertical;
        // Without weight shift the recentring at the end of the step puts the marker back at z 0;
        // the body keeps the synced centre until the next sync.
        EXPECT_EQ(rig.marker->localPosition(), Vector3(0.0f, c.centre.y, 0.0f)) << c.vertical;
    }
}

TEST(BikeControllerDrive, ReverseTorquePushesBackAndFadesWithSpeed) {
    struct Case {
        float kmh;
        float motor;  // N m, EngineTorque 3000 and V = 0.5
    };
    const Case cases[] = {
        {0.0f, -150.0f},  // full push backwards at rest
        {3.0f, 0.0f},     // EngineTorque x V / 500 km/h: nothing
        {5.0f, 100.0f},   // faster: turns positive
    };
    StagedBike rig;
    rig.bike->isReverseOn = true;
    rig.hub->Vertical = 0.5f;
    for (const Case& c : cases) {
        rig.bike->bikeSpeed = c.kmh;
        rig.bike->driveReverse();
        EXPECT_NEAR(rig.rear->motorTorque, c.motor, 1e-3f) << c.kmh;
        EXPECT_EQ(rig.colour(*rig.rearMesh), Color::green());
    }
}

TEST(BikeControllerDrive, ReverseModeSkipsForwardAndBoostAndKeepsTheFrontBrake) {
    StagedBike rig;
    rig.bike->isReverseOn = true;
    rig.front->brakeTorque = 400.0f;
    rig.hub->Vertical = 1.0f;
    rig.step();
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, -300.0f);
    EXPECT_FLOAT_EQ(rig.front->brakeTorque, 400.0f);
    EXPECT_FLOAT_EQ(rig.body->angularDrag(), 7.0f);
}

TEST(BikeControllerDrive, WheelieMarkerDropsWithSpeedUnlessTheBikeLeans) {
    struct Case {
        float roll;    // local Euler z, degrees
        float height;  // marker local y; baseDistance 1.4, 60 km/h, no weight shift
    };
    const Case cases[] = {
        {0.0f, -0.7f},    // upright: 1.4 / 2.8 - 1 - 0.2
        {5.0f, -0.7f},    // slight lean: a + b = 0.37, no cap
        {20.0f, -1.0f},   // lean 20: b = 0.5 caps a at 0.5
        {340.0f, -1.0f},  // lean 20 the other way
        {350.0f, -1.0f},  // lean 10: 0.2 + 0.33 > 0.5 caps too
        {355.0f, -0.7f},  // lean 5 the other way
        {80.0f, -0.7f},   // beyond 70 the lean no longer counts
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.bike->bikeSpeed = 60.0f;
        rig.setAngles(0.0f, 0.0f, c.roll);
        rig.bike->boostWithWheelie();
        EXPECT_NEAR(rig.marker->localPosition().y, c.height, 1e-5f) << c.roll;
        EXPECT_NEAR(rig.marker->localPosition().z, -1.0f, 1e-6f) << c.roll;  // 2 - 1.4 / 1.4 behind
    }
}

TEST(BikeControllerDrive, WheelieMarkerMovesBackFromTheRidersShift) {
    StagedBike rig;
    rig.bike->tmpMassShift = 0.08f;
    rig.bike->boostWithWheelie();
    EXPECT_NEAR(rig.marker->localPosition().z, -0.92f, 1e-6f);
}

TEST(BikeControllerDrive, BoostStiffensTheRearSpringWithNoseUpPitch) {
    struct Case {
        float pitch;   // local Euler x as read back, degrees
        float spring;  // N/m after the boost, captured 30000
    };
    const Case cases[] = {
        {350.0f, 35000.0f},  // 10 degrees nose up: 500 per degree
        {300.0f, 50000.0f},  // 60 up would be 60000: capped at captured + 20000
        {10.0f, 30000.0f},   // nose down: untouched
        {0.0f, 30000.0f},    // level: untouched
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.setAngles(c.pitch, 0.0f, 0.0f);
        rig.bike->boostWithWheelie();
        EXPECT_NEAR(rig.rear->suspensionSpring.spring, c.spring, 0.5f) << c.pitch;
        EXPECT_FLOAT_EQ(rig.rear->suspensionSpring.damper, 3000.0f);
        EXPECT_FLOAT_EQ(rig.rear->suspensionSpring.targetPosition, 0.5f);
    }
}

TEST(BikeControllerDrive, RearSpringComesBackDown500PerStepWithoutBoost) {
    StagedBike rig;
    rig.rear->suspensionSpring.spring = 30000.0f + 40 * 500.0f;
    for (int i = 0; i < 39; ++i) rig.step();
    EXPECT_FLOAT_EQ(rig.rear->suspensionSpring.spring, 30500.0f);
    rig.step();
    EXPECT_FLOAT_EQ(rig.rear->suspensionSpring.spring, 30000.0f);
    rig.step();
    EXPECT_FLOAT_EQ(rig.rear->suspensionSpring.spring, 30000.0f);

    // Captured 200 above a multiple of 500: the restoration stops at the multiple below it.
    rig.bike->normalRearSuspSpring = 30200;
    rig.rear->suspensionSpring.spring = 31000.0f;
    for (int i = 0; i < 5; ++i) rig.bike->RearSuspensionRestoration();
    EXPECT_FLOAT_EQ(rig.rear->suspensionSpring.spring, 30000.0f);
}

TEST(BikeControllerDrive, ReverseRequestWaitsForStandstillAndNoCrash) {
    StagedBike rig;
    rig.hub->reverse = true;
    rig.setSpeed(0.1f);
    rig.step();
    EXPECT_TRUE(rig.hub->reverse);  // still moving: pending
    EXPECT_FALSE(rig.bike->isReverseOn);

    rig.setSpeed(0.0f);
    rig.bike->crashed = true;
    rig.step();
    EXPECT_TRUE(rig.hub->reverse);  // crashed: waits for the restart
    EXPECT_FALSE(rig.bike->isReverseOn);

    rig.bike->crashed = false;
    rig.step();
    EXPECT_FALSE(rig.hub->reverse);  // toggled and cleared
    EXPECT_TRUE(rig.bike->isReverseOn);

    rig.hub->reverse = true;
    rig.step();
    EXPECT_FALSE(rig.bike->isReverseOn);  // and back
}

}  // namespace
}  // namespace lanesplit
