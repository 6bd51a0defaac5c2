/*
 * Pins down how the bike controller brakes: the front brake with its stoppie, the rear brake with
 * its skid, and the release of both. A test sets the rider's input on the hub and runs a whole
 * step(), where input and wheel contact choose the branch, or calls one brake method directly with
 * the state it reads set by hand. Results are read from the wheel colliders, the centre-of-mass
 * marker and the body. The controller carries stiffPowerGain, forgeBlocked and the spring from
 * step to step, so the number of steps before a check matters.
 */
#include <gtest/gtest.h>

#include "StagedBike.h"

namespace lanesplit {
namespace {

TEST(BikeControllerBrake, FrontBrakeInProportionCutsTheMotorAndHoldsTheFork) {
    StagedBike rig;
    // A leftover drive torque, so that the zero below shows braking cutting it rather than a wheel
    // that never had any.
    rig.rear->motorTorque = 777.0f;
    rig.hub->Vertical = -0.5f;
    rig.step();
    // Half input gives half of the full 3000: 0.5 x 3000 = 1500.
    EXPECT_FLOAT_EQ(rig.front->brakeTorque, 1500.0f);
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, 0.0f);
    EXPECT_EQ(rig.colour(*rig.frontMesh), Color::red());
    EXPECT_TRUE(rig.bike->forgeBlocked);
    rig.hub->Vertical = -1.0f;
    rig.step();
    EXPECT_FLOAT_EQ(rig.front->brakeTorque, rig.bike->frontBrakePower);  // full input: full power
}

TEST(BikeControllerBrake, BrakingWithTheFrontWheelInTheAirReleasesEveryTorque) {
    StagedBike rig;
    rig.bike->transform().setPosition({0.0f, 1.0f, 0.0f});  // both rays miss
    // The torques start away from zero, so each zero below is the work of this step.
    rig.front->brakeTorque = 400.0f;
    rig.front->motorTorque = 10.0f;
    rig.rear->motorTorque = 777.0f;
    rig.hub->Vertical = -1.0f;
    rig.hub->rearBrakeOn = true;
    rig.step();
    EXPECT_TRUE(rig.bike->isFrontWheelInAir);
    EXPECT_FALSE(rig.bike->forgeBlocked);  // the front restoration ran instead
    EXPECT_FLOAT_EQ(rig.front->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(rig.front->brakeTorque, 0.0f);
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(rig.rear->brakeTorque, 0.0f);  // even the held rear brake
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.0f, StagedBike::kNormalCoM, 0.0f));
}

// The bike is not lifted here, yet it counts as having its front wheel in the air: ground contact
// depends on the wheel object's name, and without contact the front brake stays off.
TEST(BikeControllerBrake, FrontBrakeNeverEngagesWithoutTheFrontWheelName) {
    StagedBike rig("front wheel");
    rig.hub->Vertical = -1.0f;
    rig.step();
    EXPECT_TRUE(rig.bike->isFrontWheelInAir);
    EXPECT_FLOAT_EQ(rig.front->brakeTorque, 0.0f);
}

TEST(BikeControllerBrake, StoppieMovesTheMarkerUpAndForwardWithinLimits) {
    struct Case {
        float kmh;
        bool rearBrake;
        bool esp;
        float roll;      // local Euler z, degrees
        Vector3 before;  // marker
        Vector3 after;
    };
    // Reach limit: mass 200 / 1100 + 0.2.
    const float reach = 200.0f / 1100.0f + 0.2f;
    // One call raises the marker by 0.015 (0.0125 with the rear brake) and moves it 0.05 forward,
    // then applies the limits. From -0.11 the rise would reach -0.095, so it stops at -0.1; from
    // 0.36 the reach would be 0.41, so it stops at about 0.382.
    const Case cases[] = {
        {30.0f, false, false, 0.0f, {0.0f, -0.3f, 0.0f}, {0.0f, -0.285f, 0.05f}},   // rises 3000 / 200000
        {30.0f, true, false, 0.0f, {0.0f, -0.3f, 0.0f}, {0.0f, -0.2875f, 0.05f}},   // less with the rear brake
        {30.0f, false, false, 0.0f, {0.0f, -0.11f, 0.0f}, {0.0f, -0.1f, 0.05f}},    // capped at -0.1
        {30.0f, false, false, 0.0f, {0.0f, -0.3f, 0.36f}, {0.0f, -0.285f, reach}},  // capped reach
        {1.0f, false, false, 0.0f, {0.0f, -0.2f, 0.1f}, {0.0f, -0.3f, 0.1f}},       // slow and level: riding height
        {1.0f, false, false, 50.0f, {0.0f, -0.2f, 0.1f}, {0.0f, -0.2f, 0.1f}},      // slow but leaning: kept
        {0.5f, false, false, 0.0f, {0.0f, -0.05f, 0.0f}, {0.0f, -0.3f, 0.0f}},      // back to riding height
        {30.0f, false, true, 0.0f, {0.0f, -0.3f, 0.0f}, {0.0f, -0.3f, 0.0f}},       // the aid leaves it alone
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.bike->bikeSpeed = c.kmh;
        rig.bike->ESP = c.esp;
        rig.hub->Vertical = -1.0f;
        rig.hub->rearBrakeOn = c.rearBrake;
        rig.setAngles(0.0f, 0.0f, c.roll);
        rig.marker->setLocalPosition(c.before);
        // Called directly, since a whole step would run other handling that moves the marker too.
        rig.bike->brakeFrontWithStoppie();
        const Vector3 m = rig.marker->localPosition();
        EXPECT_NEAR(m.y, c.after.y, 1e-6f) << c.kmh << " " << c.before.y;
        EXPECT_NEAR(m.z, c.after.z, 1e-6f) << c.kmh << " " << c.before.z;
        EXPECT_EQ(rig.body->centerOfMass(), m);  // synced with or without the handling
        EXPECT_FLOAT_EQ(rig.front->brakeTorque, 3000.0f);
    }
}

TEST(BikeControllerBrake, FrontSpringRecoversBy500PerStepAfterBraking) {
    StagedBike rig;
    // The fork starts held: the first step without front braking resets and raises it.
    rig.step();
    EXPECT_FLOAT_EQ(rig.front->suspensionSpring.spring, 500.0f);
    EXPECT_FLOAT_EQ(rig.front->suspensionSpring.damper, 3000.0f);

    rig.hub->Vertical = -1.0f;
    rig.step();
    EXPECT_TRUE(rig.bike->forgeBlocked);
    rig.hub->Vertical = 0.0f;
    for (int i = 1; i <= 70; ++i) {
        rig.step();
        // The braking step left the fork held, so the count starts again from zero: step 1 gives
        // 500 and step 70 gives 35000, the captured spring.
        ASSERT_FLOAT_EQ(rig.front->suspensionSpring.spring, 500.0f * i) << i;
    }
    rig.step();
    EXPECT_FLOAT_EQ(rig.front->suspensionSpring.spring, 35000.0f);  // reached: stays

    // Captured 200 above a multiple of 500: ends 300 above it.
    rig.bike->normalFrontSuspSpring = 35200;
    // The first of the three steps lifts 35000 to 35500, past the captured value; the other two
    // show that it then stays.
    for (int i = 0; i < 3; ++i) rig.step();
    EXPECT_FLOAT_EQ(rig.front->suspensionSpring.spring, 35500.0f);
}

// Follows stiffPowerGain call by call: 0.025 more for each braking step and 0.05 less for each
// release. The rear wheel loses the whole factor in sideways stiffness, the front wheel half of
// it.
TEST(BikeControllerBrake, RearSkidBuildsUpToItsCeilingAndDecays) {
    StagedBike rig;
    rig.bike->bikeSpeed = 0.0f;
    rig.bike->brakeRearWithSkid();
    EXPECT_FLOAT_EQ(rig.bike->stiffPowerGain, 0.025f);
    EXPECT_FLOAT_EQ(rig.front->sidewaysFriction.stiffness, 1.0f);  // from the factor before the step
    EXPECT_FLOAT_EQ(rig.rear->brakeTorque, 1500.0f);
    EXPECT_EQ(rig.colour(*rig.rearMesh), Color::red());
    rig.bike->brakeRearWithSkid();
    // The second call uses the 0.025 left by the first, and the front takes half: 1 - 0.025 / 2.
    EXPECT_NEAR(rig.front->sidewaysFriction.stiffness, 1.0f - 0.0125f, 1e-6f);
    // Two calls are done, so 18 more make 20 x 0.025 = 0.5; the 16 of the next loop make 36 x
    // 0.025 = 0.9.
    for (int i = 2; i < 20; ++i) rig.bike->brakeRearWithSkid();
    EXPECT_NEAR(rig.bike->stiffPowerGain, 0.5f, 1e-5f);
    for (int i = 20; i < 36; ++i) rig.bike->brakeRearWithSkid();
    EXPECT_NEAR(rig.bike->stiffPowerGain, 0.9f, 1e-5f);
    rig.bike->brakeRearWithSkid();
    EXPECT_FLOAT_EQ(rig.bike->stiffPowerGain, 0.9f);  // the ceiling at standstill
    EXPECT_NEAR(rig.rear->sidewaysFriction.stiffness, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(rig.rear->sidewaysFriction.extremumValue, 1.0f);  // only the stiffness changes

    // 17 x 0.05 = 0.85 still leaves 0.05 of the 0.9.
    for (int i = 0; i < 17; ++i) rig.bike->releaseRearBrake();
    EXPECT_GT(rig.bike->stiffPowerGain, 0.0f);
    rig.bike->releaseRearBrake();
    EXPECT_NEAR(rig.bike->stiffPowerGain, 0.0f, 1e-5f);  // 18 steps of 0.05
    // Rounding can leave a tiny rest after 18 steps, so one more release is made before exact
    // values are expected.
    rig.bike->releaseRearBrake();
    EXPECT_FLOAT_EQ(rig.bike->stiffPowerGain, 0.0f);
    EXPECT_FLOAT_EQ(rig.rear->sidewaysFriction.stiffness, 1.0f);
    EXPECT_FLOAT_EQ(rig.front->sidewaysFriction.stiffness, 1.0f);
    EXPECT_FLOAT_EQ(rig.rear->brakeTorque, 0.0f);
}

TEST(BikeControllerBrake, RearSkidCeilingFallsWithSpeed) {
    struct Case {
        float kmh;
        float lowestStiffness;  // rear sideways stiffness after a long hold
    };
    const Case cases[] = {
        {120.0f, 0.5f},  // ceiling 0.9 - 120 / 300
        {60.0f, 0.3f},   // ceiling 0.7
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.bike->bikeSpeed = c.kmh;
        // 200 x 0.025 = 5 is far beyond either ceiling, so the factor has settled and the
        // stiffness is 1 minus the ceiling.
        for (int i = 0; i < 200; ++i) rig.bike->brakeRearWithSkid();
        EXPECT_NEAR(rig.rear->sidewaysFriction.stiffness, c.lowestStiffness, 1e-5f) << c.kmh;
    }
}

TEST(BikeControllerBrake, RearBrakeHoldsTheMarkerAtTheRidersShiftWhenNoseUp) {
    StagedBike rig;
    rig.bike->tmpMassShift = 0.04f;
    rig.marker->setLocalPosition({0.0f, -0.3f, -1.0f});
    // Angles read back as 0 to 360, so 340 means 20 degrees nose up and the 355 below only 5.
    rig.setAngles(340.0f, 0.0f, 0.0f);
    rig.bike->brakeRearWithSkid();
    EXPECT_EQ(rig.marker->localPosition(), Vector3(0.0f, -0.3f, 0.04f));
    // This method moves the marker alone; the body keeps its old centre of mass.
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.0f, StagedBike::kNormalCoM, 0.0f));  // no sync
    rig.marker->setLocalPosition({0.0f, -0.3f, -1.0f});
    rig.setAngles(355.0f, 0.0f, 0.0f);  // within 10 degrees of level: untouched
    rig.bike->brakeRearWithSkid();
    EXPECT_EQ(rig.marker->localPosition(), Vector3(0.0f, -0.3f, -1.0f));
}

TEST(BikeControllerBrake, CoastingReleasesTorquesUnlessTheRearBrakeIsHeld) {
    StagedBike rig;
    rig.front->brakeTorque = 400.0f;
    rig.front->motorTorque = 10.0f;
    rig.rear->motorTorque = 777.0f;
    rig.rear->brakeTorque = 300.0f;
    rig.bike->tmpMassShift = 0.0f;
    rig.marker->setLocalPosition({0.0f, -0.1f, 0.3f});
    rig.step();
    EXPECT_FLOAT_EQ(rig.front->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(rig.front->brakeTorque, 0.0f);
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(rig.rear->brakeTorque, 0.0f);
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0.0f, StagedBike::kNormalCoM, 0.0f));

    rig.hub->rearBrakeOn = true;
    rig.rear->motorTorque = 777.0f;
    rig.step();
    EXPECT_FLOAT_EQ(rig.rear->brakeTorque, 1500.0f);  // no coasting release with the rear brake held
    // Had the coasting release run, it would have zeroed this torque, as in the first half.
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, 777.0f);
}

}  // namespace
}  // namespace lanesplit
