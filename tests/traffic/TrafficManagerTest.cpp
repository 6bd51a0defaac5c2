#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/scene/Transform.h"
#include "traffic/TrafficManager.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 0.02f;  // s

// A junction of three lights at the origin and a car near them; the lights let a departed car go
// only beyond 1 km, so the tests decide when LastVeh is cleared.
struct Junction {
    Engine engine;
    std::vector<TrafficLightSignal*> lights;
    TrafficManager* manager = nullptr;
    Transform& car = engine.scene().createObject("car").transform();

    Junction() {
        for (int i = 0; i < 3; ++i) {
            lights.push_back(&engine.scene().createObject("light").addComponent<TrafficLightSignal>(
                [](TrafficLightSignal& l) { l.releaseDistance = 1000.0f; }));
        }
        manager = &engine.scene().createObject("junction").addComponent<TrafficManager>([&](TrafficManager& m) {
            for (TrafficLightSignal* light : lights) m.trafficlights.emplace_back(light);
        });
    }
};

TEST(TrafficManager, PlayHandsTheCycleToEveryLightInTheSameFrame) {
    Junction j;
    for (TrafficLightSignal* light : j.lights) light->simulate = true;
    j.engine.runFrame(kFrame);
    for (TrafficLightSignal* light : j.lights) EXPECT_FALSE(light->simulate);
    j.manager->play = true;
    j.manager->S_time = 12.5f;
    j.engine.runFrame(kFrame);
    for (TrafficLightSignal* light : j.lights) {
        EXPECT_TRUE(light->simulate);
        EXPECT_FLOAT_EQ(light->slowdowntime, 12.5f);
    }
    j.manager->play = false;
    j.engine.runFrame(kFrame);
    for (TrafficLightSignal* light : j.lights) EXPECT_FALSE(light->simulate);
}

TEST(TrafficManager, ListsALightOnceWhileItHasADepartingCarAndDropsItInTheFrameItIsCleared) {
    Junction j;
    EXPECT_TRUE(j.manager->Lastveh.empty());
    j.lights[0]->LastVeh = &j.car;
    j.lights[2]->LastVeh = &j.car;
    for (int frame = 0; frame < 50; ++frame) j.engine.runFrame(kFrame);
    ASSERT_EQ(j.manager->Lastveh.size(), 2u);
    EXPECT_EQ(j.manager->Lastveh[0].get(), j.lights[0]);
    EXPECT_EQ(j.manager->Lastveh[1].get(), j.lights[2]);
    EXPECT_TRUE(j.lights[0]->addtoarray);
    EXPECT_FALSE(j.lights[1]->addtoarray);

    // Both cleared at once leave the list together, in one frame.
    j.lights[0]->LastVeh = nullptr;
    j.lights[2]->LastVeh = nullptr;
    j.engine.runFrame(kFrame);
    EXPECT_TRUE(j.manager->Lastveh.empty());

    // The next departing car lists its light again.
    j.lights[1]->LastVeh = &j.car;
    j.engine.runFrame(kFrame);
    ASSERT_EQ(j.manager->Lastveh.size(), 1u);
    EXPECT_EQ(j.manager->Lastveh[0].get(), j.lights[1]);
}

}  // namespace
}  // namespace lanesplit
