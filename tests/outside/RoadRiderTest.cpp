#include <gtest/gtest.h>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RoadRider.h"
#include "platform/engine/Engine.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/ProvingGround.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

void runFor(Engine& engine, double seconds) {
    const double end = engine.time().frameTime() + seconds;
    while (engine.time().frameTime() < end) engine.runFrame(kFrame);
}

// The proving ground's bike ridden from the start by the road rider up the oval's first
// straight, where a light 200 m on shows red: the bike stops short of it and waits, and goes on
// once it turns green.
TEST(RoadRider, StopsAtARedLightOnItsLineAndGoesOnGreen) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(ProvingGround::kName));
    Scene& scene = engine.scene();
    for (KeyboardRiderInput* keyboard : scene.findObjectsOfType<KeyboardRiderInput>()) keyboard->setEnabled(false);
    constexpr float kStopLineZ = 200.0f;  // m
    GameObject& signal = scene.createObject("light");
    signal.transform().setPosition({0.0f, 0.0f, kStopLineZ});
    TrafficLightSignal& light = signal.addComponent<TrafficLightSignal>([](TrafficLightSignal& l) {
        l.slowdowntime = 20.0f;  // s
        l.amberTime = 3.0f;      // s
        l.redTime = 20.0f;       // s
    });
    RoadRider& rider = scene.createObject("rider").addComponent<RoadRider>();
    const BikeController& bike = *scene.findObjectOfType<BikeController>();

    runFor(engine, 30.0);
    const Vector3 stopped = bike.transform().position();
    EXPECT_EQ(light.phase(), TrafficLightSignal::Phase::Red);
    EXPECT_LT(stopped.z, kStopLineZ);
    EXPECT_GT(stopped.z, kStopLineZ - 30.0f);
    EXPECT_LT(bike.m_body->velocity().magnitude(), 0.5f);
    EXPECT_EQ(rider.redLightStops(), 1);
    EXPECT_FALSE(bike.crashed);

    light.simulate = true;  // its turn: green
    runFor(engine, 10.0);
    EXPECT_GT(bike.transform().position().z, kStopLineZ + 50.0f);
    EXPECT_FALSE(bike.crashed);
}

// Knocked under power, the rear tyre spins far past its grip (a runaway the drive alone keeps
// going, with no side grip left): the rider shuts the throttle until the tyre grips again, and
// rides on along its line.
TEST(RoadRider, ShutsTheThrottleWhileTheRearSpinsAndRidesOn) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(ProvingGround::kName));
    Scene& scene = engine.scene();
    for (KeyboardRiderInput* keyboard : scene.findObjectsOfType<KeyboardRiderInput>()) keyboard->setEnabled(false);
    RoadRider& rider = scene.createObject("rider").addComponent<RoadRider>();
    const BikeController& bike = *scene.findObjectOfType<BikeController>();
    const controlHub& record = *scene.findObjectOfType<controlHub>();
    WheelCollider& rear = *bike.coll_rearWheel;

    runFor(engine, 4.0);
    ASSERT_GT(record.Vertical, 0.5f);  // pulling hard up the straight
    const float speed = bike.m_body->velocity().magnitude();
    ASSERT_GT(speed, 10.0f);
    const float rpmPerMetre = 60.0f / (2.0f * 3.14159265f * rear.radius);  // rpm per m/s of tread
    rear.rpm = 3.0f * speed * rpmPerMetre;  // the tread at three times the ground's speed
    runFor(engine, 2.0 * kFrame);
    EXPECT_LE(record.Vertical, 0.0f);

    runFor(engine, 2.0);
    const float tread = rear.rpm / rpmPerMetre;
    EXPECT_LT(tread, 1.2f * bike.m_body->velocity().magnitude());  // gripping again
    EXPECT_GT(record.Vertical, 0.0f);                              // and pulling
    EXPECT_FALSE(bike.crashed);
    EXPECT_LT(rider.worstOffRoad(), 0.5f);
}

}  // namespace
}  // namespace lanesplit
