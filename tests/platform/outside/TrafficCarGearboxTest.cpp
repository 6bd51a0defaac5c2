/*
 * Checks the gearbox and the fuel tank of a traffic car by calling their methods directly, without
 * running engine frames. The gearbox reads wheel speed and slip, works out the engine speed, picks
 * a gear and then answers with a torque per wheel. step must come before wheelTorque, because the
 * torque depends on the gear and boost that step leaves behind. The fuel test needs no wheels,
 * only throttle and time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/outside/TrafficCarFuel.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/physics/WheelCollider.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s

// A gearbox and two driven wheels whose spin and slip are staged by hand.
struct StagedGearbox {
    Engine engine;
    TrafficCarGearbox* gearbox = nullptr;
    std::vector<Ref<WheelCollider>> wheels;

    StagedGearbox() {
        GameObject& car = engine.scene().createObject("car");
        gearbox = &car.addComponent<TrafficCarGearbox>([](TrafficCarGearbox& g) {
            g.gearRatios = {3.0f, 2.0f, 1.0f};
            g.finalDrive = 2.0f;
            g.engineTorque = 100.0f;  // N m
            g.reverseRatio = 3.0f;
            g.maxRpm = 6000.0f;
            g.shiftUpRpm = 5000.0f;
            g.shiftDownRpm = 2000.0f;
            g.sliplimit = 0.3f;
            g.nitroTorqueFactor = 1.5f;
        });
        for (const char* name : {"left", "right"}) {
            wheels.emplace_back(&engine.scene().createObject(name, &car.transform()).addComponent<WheelCollider>());
        }
    }
    // Writes the wheel readings by hand. They stay as set because no frame runs that could
    // simulate the wheels.
    void stage(float rpm, float slip) {
        for (const Ref<WheelCollider>& wheel : wheels) {
            wheel->rpm = rpm;
            wheel->isGrounded = true;
            wheel->groundHit.normal = Vector3::up();
            wheel->groundHit.forwardSlip = slip;
        }
    }
};

TEST(TrafficCarGearbox, EngineSpeedShiftsAndTorque) {
    struct Case {
        const char* what;
        int gear;
        float wheelRpm;
        float slip;
        // Wheel speed times gear ratio times final drive: 800 * 3 * 2 = 4800.
        float engineRpm;  // after the step, through the gear engaged before it
        int gearAfter;
        // Uses the gear after the shift. At 5400 rpm the box moves from ratio 3 to 2, so each of
        // the two wheels gets 100 * 2 * 2 / 2 = 200.
        float torque;  // per wheel at full throttle after the step, N m
    };
    const Case cases[] = {
        {"below the up-shift", 0, 800.0f, -0.1f, 4800.0f, 0, 100.0f * 3.0f * 2.0f / 2.0f},
        {"above it: up a gear", 0, 900.0f, -0.1f, 5400.0f, 1, 100.0f * 2.0f * 2.0f / 2.0f},
        {"above it with the wheels spinning: held", 0, 900.0f, -0.5f, 5400.0f, 0, 300.0f},
        {"below the down-shift: down a gear", 2, 900.0f, 0.0f, 1800.0f, 1, 200.0f},
        {"no lower gear to take", 0, 100.0f, 0.0f, 600.0f, 0, 300.0f},
        {"at the limiter: no torque", 2, 3000.0f, 0.0f, 6000.0f, 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new car for every row, so no gear or engine speed carries over.
        StagedGearbox staged;
        staged.gearbox->CurrentGear = c.gear;
        // A slip of -0.5 is larger in size than the limit of 0.3 and blocks the up-shift, while
        // -0.1 does not.
        staged.stage(c.wheelRpm, c.slip);
        staged.gearbox->step(staged.wheels, 1.0f, false, kStep);
        EXPECT_FLOAT_EQ(staged.gearbox->EngineRpm, c.engineRpm);
        EXPECT_FLOAT_EQ(staged.gearbox->forwardSlip, c.slip);
        EXPECT_EQ(staged.gearbox->CurrentGear, c.gearAfter);
        EXPECT_FLOAT_EQ(staged.gearbox->wheelTorque(1.0f, 2), c.torque);
    }
}

TEST(TrafficCarGearbox, NitroBoostsWhileTheThrottleIsOpenAndRunsDown) {
    StagedGearbox staged;
    TrafficCarGearbox& g = *staged.gearbox;
    // 500 * 3 * 2 = 3000 rpm lies between the shift points of 2000 and 5000, so the gear stays put
    // during the test.
    staged.stage(500.0f, 0.0f);
    g.nitro = 0.05f;
    g.step(staged.wheels, 0.0f, false, kStep);  // pedal free: the boost waits
    EXPECT_FALSE(g.boosting);
    EXPECT_FLOAT_EQ(g.nitro, 0.05f);
    g.step(staged.wheels, 0.5f, false, kStep);
    EXPECT_TRUE(g.boosting);
    // 225 N m per wheel: 300 at full throttle, halved by the pedal and raised by the nitro factor
    // of 1.5.
    EXPECT_FLOAT_EQ(g.wheelTorque(0.5f, 2), 1.5f * 100.0f * 3.0f * 2.0f * 0.5f / 2.0f);
    // With the step above, four boosted steps use up the 0.05, and the level stops at zero.
    for (int i = 0; i < 3; ++i) g.step(staged.wheels, 0.5f, false, kStep);
    EXPECT_FLOAT_EQ(g.nitro, 0.0f);
    // The flag is checked after one more step, which begins with no nitro left.
    g.step(staged.wheels, 0.5f, false, kStep);
    EXPECT_FALSE(g.boosting);
}

TEST(TrafficCarFuel, BurnsByThrottleAndReportsEmpty) {
    Engine engine;
    TrafficCarFuel& fuel = engine.scene().createObject("tank").addComponent<TrafficCarFuel>([](TrafficCarFuel& f) {
        f.capacity = 1.0f;
        f.fuel = 1.0f;
        f.idleUse = 0.01f;
        f.fullThrottleUse = 0.1f;
    });
    EXPECT_FALSE(fuel.Empty);
    // 10 s at the idle rate of 0.01 burn 0.1.
    fuel.consume(0.0f, 10.0f);  // idling
    EXPECT_NEAR(fuel.fuel, 0.9f, 1e-6f);
    // The sign of the pedal is ignored: 5 s at 0.1 burn 0.5, with no idle use on top.
    fuel.consume(-1.0f, 5.0f);  // a full pedal either way
    EXPECT_NEAR(fuel.fuel, 0.4f, 1e-6f);
    // Also keeps the fuel level itself from turning into NaN, which would spoil every later
    // reading.
    fuel.consume(std::nanf(""), 10.0f);  // a pedal that is not a number burns as idling
    EXPECT_NEAR(fuel.fuel, 0.3f, 1e-6f);
    // This would burn 1.0 with only 0.3 left, so the level stops at zero instead of going
    // negative.
    fuel.consume(1.0f, 10.0f);
    EXPECT_FLOAT_EQ(fuel.fuel, 0.0f);
    EXPECT_TRUE(fuel.Empty);
    fuel.refill();
    EXPECT_FALSE(fuel.Empty);
    EXPECT_FLOAT_EQ(fuel.fuel, 1.0f);
}

}  // namespace
}  // namespace lanesplit
