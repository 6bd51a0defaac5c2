#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/scene/Transform.h"
#include "scenes/Highway.h"
#include "traffic/ESSpringBalance.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, one physics step a frame

// Mean body roll, degrees, of a highway car driving a steady circle: its driver holds a fixed
// steer angle at a capped speed, with or without its anti-roll bars.
float steadyRoll(Highway::CarKind kind, bool bars) {
    Engine engine;
    engine.service<Physics>();
    engine.scene().createObject("ground").addComponent<PlaneCollider>();
    Transform& holder = engine.scene().createObject("holder").transform();
    Transform& car = Highway::buildCar(engine, kind, holder);
    car.setPosition({0.0f, 0.05f, 0.0f});
    const auto antiRoll = car.gameObject().getComponents<ESSpringBalance>();
    EXPECT_EQ(antiRoll.size(), 2u);  // one bar per axle
    for (ESSpringBalance* bar : antiRoll) bar->setEnabled(bars);
    ESVehicleAI& driver = *car.getComponent<ESVehicleAI>();
    driver.topspeed = 45.0f;    // driver speed unit, about 12.5 m/s
    driver.targetangle = 6.0f;  // degrees: a circle of about 26 m, some 0.6 g
    for (int step = 0; step < 500; ++step) engine.runFrame(kStep);
    double sum = 0.0;
    constexpr int kSamples = 150;
    for (int step = 0; step < kSamples; ++step) {
        engine.runFrame(kStep);
        float roll = car.eulerAngles().z;
        if (roll > 180.0f) roll -= 360.0f;
        sum += std::fabs(roll);
    }
    EXPECT_GT(driver.currentspeed, 40.0f);  // still circling at speed
    return static_cast<float>(sum / kSamples);
}

TEST(HighwayAntiRoll, BarsCutTheBodyRollOfEveryCarKindInASteadyTurn) {
    for (Highway::CarKind kind : {Highway::CarKind::Saloon, Highway::CarKind::Van, Highway::CarKind::Truck}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const float free = steadyRoll(kind, false);
        const float barred = steadyRoll(kind, true);
        EXPECT_GT(free, 0.5f);  // degrees: the turn does lean the body
        EXPECT_LT(barred, 0.8f * free);
    }
}

}  // namespace
}  // namespace lanesplit
