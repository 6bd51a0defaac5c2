/*
 * Exercises small rider parts against a bare Engine, with just the objects each check needs
 * instead of a whole bike and rider. Where physics has to act, the engine is stepped in frames of
 * 0.02 s, and the outcome is read from the objects, the physics ignore pairs or the log. The
 * ragdoll switch and the part marker do their work inside the call itself, so their checks follow
 * it directly without a frame in between.
 */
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
#include "rider/RagdollSwitch.h"
#include "rider/RoofCollider.h"

namespace lanesplit {
namespace {

TEST(RoofCollider, TheFirstContactSwitchesTheWholeHierarchyOffAndLogsBothNames) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.createObject("road").addComponent<PlaneCollider>();
    // Three levels matter here: the box that touches is on roof, the rigidbody that falls is on
    // body, and the object expected to go inactive is car at the top.
    GameObject& car = scene.createObject("car");
    car.transform().setPosition({0.0f, 1.0f, 0.0f});
    GameObject& body = scene.createObject("body", &car.transform());
    body.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(100.0f); });
    GameObject& roof = scene.createObject("roof", &body.transform());
    // Half the 0.2 m height lies below the pivot, so the box starts with its underside at 0.9 m
    // and has to fall before it can touch the road.
    roof.addComponent<BoxCollider>([](BoxCollider& c) { c.setSize({1.0f, 0.2f, 1.0f}); });
    roof.addComponent<RoofCollider>();
    // Stops at the frame that switches the car off, so the log's last lines are still those of the
    // contact. The cap of 100 frames, 2 s, ends the loop if no contact comes.
    for (int i = 0; i < 100 && car.activeSelf(); ++i) engine.runFrame(0.02f);
    EXPECT_FALSE(car.activeSelf());
    const std::vector<LogLine>& lines = engine.log().lines();
    // Keeps lines.size() - 2 below from wrapping round, since the size is unsigned. Only the last
    // two lines are compared, so earlier log output does not matter.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text, "road");
    EXPECT_EQ(lines.back().text, "car DISABLED ");
}

// However a pair went missing since the list last set its pairs (dropped by other code, forgotten
// with a collider switched off and on, or the list naming other colliders), the next physics step
// sets it again.
TEST(CollisionIgnoreList, SetsAMissingPairAgainAtTheNextStep) {
    // The lambdas capture nothing, which lets them convert to plain function pointers; whatever a
    // case needs must come in as a parameter.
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
        // A new engine for each case, so that no ignored pair carries over from the one before.
        Engine engine;
        Physics& physics = engine.service<Physics>();
        Scene& scene = engine.scene();
        BoxCollider& a = scene.createObject("a").addComponent<BoxCollider>();
        BoxCollider& b = scene.createObject("b").addComponent<BoxCollider>();
        BoxCollider& c = scene.createObject("c").addComponent<BoxCollider>();
        CollisionIgnoreList& list =
            scene.createObject("list").addComponent<CollisionIgnoreList>([&](CollisionIgnoreList& l) {
                // The same two colliders are listed in both orders. The third case can then point
                // the second entry at c while the first still asks for a and b.
                l.pairs = {{&a, &b}, {&b, &a}};
            });
        engine.runFrame(0.02f);
        // Shows that the first step set the pair; without this, the check after the loss could not
        // tell setting again from setting late.
        ASSERT_TRUE(physics.getIgnoreCollision(a, b));
        lose.lose(physics, a, b, c, list);
        engine.runFrame(0.02f);
        EXPECT_TRUE(physics.getIgnoreCollision(a, b));
        // True only in the third case, where the second entry has become b and c. In the other two
        // it still names a, so b and c must go on colliding.
        EXPECT_EQ(physics.getIgnoreCollision(b, c), list.pairs[1].second.get() == &c);
    }
}

// The switch keeps the bones it found while the scene's structure stands; a body added, a bone
// moved under the root, a bone switched off or destroyed between calls is seen at the next call.
TEST(RagdollSwitch, SeesTheHierarchyAsItIsAtEachCall) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& root = scene.createObject("rider");
    GameObject& hip = scene.createObject("hip", &root.transform());
    Rigidbody& hipBody = hip.addComponent<Rigidbody>();
    BoxCollider& hipBox = hip.addComponent<BoxCollider>();
    GameObject& arm = scene.createObject("arm");
    Rigidbody& armBody = arm.addComponent<Rigidbody>();
    // One switch serves all the calls below, so bones kept from an earlier call would show up as
    // wrong results in a later one.
    RagdollSwitch ragdoll;
    ragdoll.set(root.transform(), false);
    EXPECT_TRUE(hipBody.isKinematic());
    EXPECT_FALSE(hipBox.enabled());
    EXPECT_FALSE(armBody.isKinematic());  // not under the root yet

    arm.transform().setParent(&hip.transform());
    // The hand has a collider but no rigidbody yet, so its box must be found without relying on a
    // body beside it.
    GameObject& hand = scene.createObject("hand", &arm.transform());
    BoxCollider& handBox = hand.addComponent<BoxCollider>();
    ragdoll.set(root.transform(), false);
    EXPECT_TRUE(armBody.isKinematic());
    EXPECT_FALSE(handBox.enabled());

    hand.setActive(false);
    ragdoll.set(root.transform(), true);
    EXPECT_FALSE(hipBody.isKinematic());
    EXPECT_FALSE(armBody.isKinematic());
    EXPECT_FALSE(handBox.enabled());  // left as it was while its object is off

    hand.setActive(true);
    Rigidbody& handBody = hand.addComponent<Rigidbody>();
    ragdoll.set(root.transform(), false);
    EXPECT_TRUE(handBody.isKinematic());
    EXPECT_FALSE(handBox.enabled());

    // The hand goes with its parent arm, so armBody, handBox and handBody must not be read from
    // here on; only the hip is checked.
    scene.destroy(arm);
    engine.runFrame(0.02f);
    ragdoll.set(root.transform(), true);  // the destroyed bones are not touched
    EXPECT_FALSE(hipBody.isKinematic());
    EXPECT_TRUE(hipBox.enabled());
}

TEST(RagDollPartMarker, SetsAndReadsItsOwnLocalRotation) {
    Engine engine;
    GameObject& parent = engine.scene().createObject("hips");
    // With the parent turned by 90 degrees, local and world rotation of the bone differ. A marker
    // that wrote the world rotation would fail the localRotation check below.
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
