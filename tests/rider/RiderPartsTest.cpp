#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "rider/CollisionIgnoreList.h"
#include "rider/RagDollPartMarker.h"
#include "rider/RoofCollider.h"

namespace lanesplit {
namespace {

TEST(RoofCollider, TheFirstContactSwitchesTheWholeHierarchyOffAndLogsBothNames) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.createObject("road").addComponent<PlaneCollider>();
    GameObject& car = scene.createObject("car");
    car.transform().setPosition({0.0f, 1.0f, 0.0f});
    GameObject& body = scene.createObject("body", &car.transform());
    body.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(100.0f); });
    GameObject& roof = scene.createObject("roof", &body.transform());
    roof.addComponent<BoxCollider>([](BoxCollider& c) { c.setSize({1.0f, 0.2f, 1.0f}); });
    roof.addComponent<RoofCollider>();
    for (int i = 0; i < 100 && car.activeSelf(); ++i) engine.runFrame(0.02f);
    EXPECT_FALSE(car.activeSelf());
    const std::vector<LogLine>& lines = engine.log().lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text, "road");
    EXPECT_EQ(lines.back().text, "car DISABLED ");
}

// However a pair went missing since the list last set its pairs (dropped by other code, forgotten
// with a collider switched off and on, or the list naming other colliders), the next physics step
// sets it again.
TEST(CollisionIgnoreList, SetsAMissingPairAgainAtTheNextStep) {
    const struct {
        const char* name;
        void (*lose)(Physics& physics, BoxCollider& a, BoxCollider& b, BoxCollider& c, CollisionIgnoreList& list);
    } cases[] = {
        {"dropped", [](Physics& p, BoxCollider& a, BoxCollider& b, BoxCollider&,
                       CollisionIgnoreList&) { p.ignoreCollision(a, b, false); }},
        {"switched off and on",
         [](Physics&, BoxCollider& a, BoxCollider&, BoxCollider&, CollisionIgnoreList&) {
             a.setEnabled(false);
             a.setEnabled(true);
         }},
        {"other colliders", [](Physics&, BoxCollider&, BoxCollider&, BoxCollider& c,
                               CollisionIgnoreList& list) { list.pairs[1].second = &c; }},
    };
    for (const auto& lose : cases) {
        SCOPED_TRACE(lose.name);
        Engine engine;
        Physics& physics = engine.service<Physics>();
        Scene& scene = engine.scene();
        BoxCollider& a = scene.createObject("a").addComponent<BoxCollider>();
        BoxCollider& b = scene.createObject("b").addComponent<BoxCollider>();
        BoxCollider& c = scene.createObject("c").addComponent<BoxCollider>();
        CollisionIgnoreList& list =
            scene.createObject("list").addComponent<CollisionIgnoreList>([&](CollisionIgnoreList& l) {
                l.pairs = {{&a, &b}, {&b, &a}};
            });
        engine.runFrame(0.02f);
        ASSERT_TRUE(physics.getIgnoreCollision(a, b));
        lose.lose(physics, a, b, c, list);
        engine.runFrame(0.02f);
        EXPECT_TRUE(physics.getIgnoreCollision(a, b));
        EXPECT_EQ(physics.getIgnoreCollision(b, c), list.pairs[1].second.get() == &c);
    }
}

TEST(RagDollPartMarker, SetsAndReadsItsOwnLocalRotation) {
    Engine engine;
    GameObject& parent = engine.scene().createObject("hips");
    parent.transform().setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
    GameObject& bone = engine.scene().createObject("thigh", &parent.transform());
    RagDollPartMarker& marker = bone.addComponent<RagDollPartMarker>();
    EXPECT_FALSE(marker.ROOT);
    const Quaternion turn = Quaternion::euler(30.0f, 0.0f, 10.0f);
    marker.SetLocalRot(turn);
    EXPECT_EQ(bone.transform().localRotation(), turn);
    EXPECT_EQ(marker.GetLocalRor(), turn);
}

}  // namespace
}  // namespace lanesplit
