#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

TEST(TrafficLightSignal, LetsGoOfItsDepartingCarOnceItIsFarEnough) {
    Engine engine;
    TrafficLightSignal& light = engine.scene().createObject("Light").addComponent<TrafficLightSignal>(
        [](TrafficLightSignal& l) { l.releaseDistance = 15.0f; });
    Transform& car = engine.scene().createObject("Car").transform();
    struct Case {
        const char* name;
        float distance;  // m from the light
        bool kept;
    };
    const Case cases[] = {{"inside the release distance", 14.9f, true}, {"beyond it", 15.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car.setPosition({0.0f, 0.0f, c.distance});
        light.LastVeh = &car;
        light.addtoarray = true;
        engine.runFrame(0.02f);
        EXPECT_EQ(static_cast<bool>(light.LastVeh), c.kept);
        EXPECT_EQ(light.addtoarray, c.kept);
    }
    // A departed car that was destroyed is let go too, so the next one can be listed.
    light.LastVeh = &car;
    light.addtoarray = true;
    engine.scene().destroy(car.gameObject());
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    EXPECT_FALSE(light.LastVeh);
    EXPECT_FALSE(light.addtoarray);
}

}  // namespace
}  // namespace lanesplit
