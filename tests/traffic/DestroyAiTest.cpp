#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "traffic/DestroyAi.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s

// A car driving into a destroyer volume: a body with a hull box on its root and a cabin box on a
// child, the cabin carrying the tag of the case.
TEST(DestroyAi, DestroysTheCarsWhosePartsTaggedAIVehicleEnter) {
    struct Case {
        const char* cabinTag;
        bool destroyed;
    } cases[] = {{"AIVehicle", true}, {"Untagged", false}, {"Player", false}, {"Nodes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cabinTag);
        Engine engine;
        engine.service<Physics>();
        Scene& scene = engine.scene();
        GameObject& volume = scene.createObject("destroyer");
        volume.transform().setPosition({0.0f, 1.0f, 10.0f});
        volume.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setSize({6.0f, 3.0f, 2.0f});
            box.setIsTrigger(true);
        });
        DestroyAi& destroyer = volume.addComponent<DestroyAi>();

        GameObject& car = scene.createObject("car");
        car.transform().setPosition({0.0f, 1.0f, 0.0f});
        car.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize({1.8f, 0.6f, 4.0f}); });
        GameObject& cabin = scene.createObject("cabin", &car.transform());
        cabin.setTag(c.cabinTag);
        cabin.transform().setLocalPosition({0.0f, 0.6f, 0.0f});
        cabin.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize({1.6f, 0.6f, 2.0f}); });
        Rigidbody& body = car.addComponent<Rigidbody>([](Rigidbody& b) {
            b.setMass(1000.0f);
            b.setUseGravity(false);
        });
        body.setVelocity({0.0f, 0.0f, 10.0f});
        Ref<GameObject> alive(&car);
        for (int i = 0; i < 100 && alive; ++i) engine.runFrame(kStep);
        EXPECT_EQ(!alive, c.destroyed);
        EXPECT_EQ(destroyer.destroyedCount(), c.destroyed ? 1 : 0);
    }
}

}  // namespace
}  // namespace lanesplit
