#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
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

constexpr float kFrame = 0.02f;  // s, one physics step a frame

// Stands in for a traffic driver: the light knows one only by these two fields.
class HeldDriver : public ComponentOf<HeldDriver> {
public:
    bool Stop = false;
    Ref<TrafficLightSignal> trafficlightctrl;
    void visitFields(FieldVisitor& v) override {
        v.field("Stop", Stop);
        v.field("trafficlightctrl", trafficlightctrl);
    }
};

// A light at z = 0 with its zone covering z = -6 .. 0, three lamps, and the phase lengths
// green 4 s, amber 1 s, red 2 s.
struct LightStage {
    Engine engine;
    TrafficLightSignal* light = nullptr;
    MeshRenderer* lamps[3] = {};

    LightStage() {
        engine.service<Physics>();
        Scene& scene = engine.scene();
        Material& lens = engine.service<AssetStore>().create<Material>("lens", Color::white());
        GameObject& object = scene.createObject("light");
        object.addComponent<BoxCollider>([](BoxCollider& zone) {
            zone.setCenter({0.0f, 1.0f, -3.0f});
            zone.setSize({3.0f, 2.0f, 6.0f});
            zone.setIsTrigger(true);
        });
        for (MeshRenderer*& lamp : lamps) {
            lamp = &scene.createObject("lamp", &object.transform()).addComponent<MeshRenderer>();
            lamp->setSharedMaterial(&lens);
        }
        light = &object.addComponent<TrafficLightSignal>([&](TrafficLightSignal& l) {
            l.slowdowntime = 4.0f;
            l.amberTime = 1.0f;
            l.redTime = 2.0f;
            l.releaseDistance = 20.0f;
            l.stoppedSpeed = 0.1f;
            l.greenLamp = lamps[0];
            l.amberLamp = lamps[1];
            l.redLamp = lamps[2];
            l.lampDark = Color::black();
        });
    }

    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.runFrame(kFrame);
    }

    // A car body without gravity, its driver stand-in on the body's object.
    HeldDriver& car(float z, float speed) {
        GameObject& root = engine.scene().createObject("car");
        root.transform().setPosition({0.0f, 1.0f, z});
        root.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize({1.8f, 1.0f, 4.0f}); });
        root.addComponent<Rigidbody>([&](Rigidbody& b) { b.setUseGravity(false); }).setVelocity({0.0f, 0.0f, speed});
        return root.addComponent<HeldDriver>();
    }
};

Color lampColor(MeshRenderer* lamp) { return lamp->material()->color; }

TEST(TrafficLightSignal, CyclesGreenAmberRedWhileSimulatingAndRestsAtRedWhenNot) {
    LightStage stage;
    using P = TrafficLightSignal::Phase;
    struct Step {
        const char* what;
        bool simulate;
        float seconds;  // run this long, then look
        P phase;
    } steps[] = {
        {"off: red", false, 1.0f, P::Red},
        {"on: green at once", true, 0.1f, P::Green},
        {"green for slowdowntime", true, 3.8f, P::Green},
        {"then amber", true, 0.2f, P::Amber},
        {"amber lasts amberTime", true, 0.8f, P::Amber},
        {"then red", true, 0.2f, P::Red},
        {"red lasts redTime", true, 1.8f, P::Red},
        {"then green again", true, 0.2f, P::Green},
        {"switched off on green: amber first", false, 0.1f, P::Amber},
        {"then red once the amber is over", false, 1.0f, P::Red},
        {"and red it stays", false, 10.0f, P::Red},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        stage.light->simulate = step.simulate;
        stage.frames(step.seconds);
        EXPECT_EQ(stage.light->phase(), step.phase);
        const int lit = step.phase == P::Green ? 0 : step.phase == P::Amber ? 1 : 2;
        const Color on[3] = {stage.light->greenLit, stage.light->amberLit, stage.light->redLit};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lampColor(stage.lamps[i]), i == lit ? on[i] : Color::black());
    }
}

// A car entering the zone while the light is not green is held until it turns green; one that
// entered on green keeps going whatever the light shows next.
TEST(TrafficLightSignal, HoldsCarsEnteringOnRedAndLetsThemGoOnGreen) {
    LightStage stage;
    HeldDriver& held = stage.car(-12.0f, 8.0f);
    stage.frames(0.6f);  // its nose reaches the zone
    EXPECT_TRUE(held.Stop);
    EXPECT_EQ(held.trafficlightctrl.get(), stage.light);
    held.Stop = false;  // the driver's release rule clears it when the car leaves any trigger
    held.getComponent<Rigidbody>()->setVelocity(Vector3::zero());
    stage.frames(0.1f);
    EXPECT_TRUE(held.Stop);  // held again in the next frame
    EXPECT_EQ(stage.light->carsInZone(), 1);
    EXPECT_EQ(stage.light->carsStoppedAtRed(), 1);
    stage.light->simulate = true;
    stage.frames(0.1f);
    EXPECT_FALSE(held.Stop);
    held.getComponent<Rigidbody>()->setVelocity({0.0f, 0.0f, 8.0f});  // it drives off
    stage.frames(1.5f);
    EXPECT_EQ(stage.light->carsInZone(), 0);

    HeldDriver& passing = stage.car(-12.0f, 8.0f);
    stage.frames(0.6f);
    EXPECT_EQ(stage.light->carsInZone(), 1);
    EXPECT_FALSE(passing.Stop);
    stage.light->simulate = false;  // amber, then red, while it is still in the zone
    stage.frames(1.2f);
    EXPECT_EQ(stage.light->phase(), TrafficLightSignal::Phase::Red);
    EXPECT_FALSE(passing.Stop);
    EXPECT_EQ(stage.light->carsStoppedAtRed(), 1);
}

}  // namespace
}  // namespace lanesplit
