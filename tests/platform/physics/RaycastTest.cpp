/*
 * Casts single rays through small physics scenes and checks which collider answers, at what
 * distance and with what normal. Scenes come from PhysicsScene, and the RayDown fixture stacks a
 * trigger, a layered box, a body and the ground under one downward ray, so that changing the mask,
 * reach or excluded body changes which of them is hit. Other tests build their own scene to cover
 * child colliders, large coordinates, colliders that change between rays, and a sloped mesh. Where
 * a test moves or destroys an object, it steps the world before casting again.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsScene.h"
#include "platform/physics/MeshCollider.h"

namespace lanesplit::test {
namespace {

// Straight down through a trigger, a box on layer 9 and a body, onto the ground.
class RayDown : public ::testing::Test {
protected:
    // Seen from y = 10, the top faces lie at 8.5 for the trigger, 6.5 for the layered box, 3.5 for
    // the body and 0 for the ground. The expected distances follow from these: 10 - 6.5 = 3.5, 10
    // - 3.5 = 6.5 and 10.
    RayDown() {
        world.ground();
        GameObject& volume = world.staticBox("Volume", Vector3(0.0f, 8.0f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
        volume.getComponent<BoxCollider>()->setIsTrigger(true);
        GameObject& layered = world.staticBox("Layered", Vector3(0.0f, 6.0f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
        layered.setLayer(9);
        body = &world.box("Body", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f);
        // Kinematic, so gravity does not pull it from y = 3 when a test steps the world.
        body->getComponent<Rigidbody>()->setIsKinematic(true);
    }
    PhysicsScene world;
    GameObject* body = nullptr;
};

TEST_F(RayDown, HonoursMaskTriggersExclusionAndReach) {
    struct Case {
        const char* what;
        // Bit n stands for layer n, so ~(1 << 9) leaves out only layer 9.
        int mask;
        bool excludeBody;
        float reach;
        const char* hitName;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"every layer: the layer-9 box under the skipped trigger", Physics::kAllLayers, false, 100.0f, "Layered", 3.5f},
        {"layer 9 masked out: the body", ~(1 << 9), false, 100.0f, "Body", 6.5f},
        {"layer 9 masked out, body excluded: the ground", ~(1 << 9), true, 100.0f, "Ground", 10.0f},
        {"only layer 9", 1 << 9, false, 100.0f, "Layered", 3.5f},
        {"no layer at all", 0, false, 100.0f, nullptr, 0.0f},
        {"too short to reach anything solid", Physics::kAllLayers, false, 3.0f, nullptr, 0.0f},
    };
    const Rigidbody* excluded = body->getComponent<Rigidbody>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction has length 2 on purpose: reach and distance must still count in metres.
        // Were the reach of 3 scaled to 6, the last case would hit the layered box at 3.5.
        const bool got = world.physics.raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -2.0f, 0.0f), hit, c.reach,
                                               c.mask, c.excludeBody ? excluded : nullptr);
        // Stops the test on a mismatch, so the checks below never read a hit that was not filled
        // in.
        ASSERT_EQ(got, c.hitName != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hitName);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

// A ray cast for a body (a wheel's for its bike) passes through what that body's colliders ignore.
TEST_F(RayDown, ARayForABodyPassesThroughWhatTheBodyIgnores) {
    // The carrier hangs above the ray's start at y = 10, so it is never in the way itself; only
    // the pair ignored below can change the result.
    GameObject& carrier = world.box("Carrier", Vector3(0.0f, 12.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f);
    const Rigidbody* excluded = carrier.getComponent<Rigidbody>();
    world.steps(1);
    // The pass with false shows that naming a body to exclude does not by itself hide the layered
    // box.
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        world.physics.ignoreCollision(*carrier.getComponent<BoxCollider>(),
                                      *world.scene().find("Layered")->getComponent<BoxCollider>(), ignore);
        RaycastHit hit;
        ASSERT_TRUE(world.physics.raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3::down(), hit, 100.0f, Physics::kAllLayers,
                                          excluded));
        EXPECT_EQ(hit.collider->gameObject().name(), ignore ? "Body" : "Layered");
    }
}

TEST(Raycast, HitReportsTheBodyAndWhichOfItsColliders) {
    PhysicsScene world;
    GameObject& car = world.scene().createObject("Car");
    car.addComponent<Rigidbody>([](Rigidbody& b) { b.setIsKinematic(true); });
    GameObject& cabin = world.scene().createObject("Cabin", &car.transform());
    cabin.transform().setLocalPosition(Vector3(0.0f, 0.0f, 2.0f));
    cabin.addComponent<BoxCollider>();
    GameObject& bonnet = world.scene().createObject("Bonnet", &car.transform());
    bonnet.addComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(world.physics.raycast(Vector3(0.0f, 5.0f, 2.0f), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Cabin");
    // The collider sits on a child without a body of its own, so the hit must give the parent's.
    EXPECT_EQ(hit.rigidbody(), car.getComponent<Rigidbody>());
    ASSERT_TRUE(world.physics.raycast(Vector3(0.0f, 5.0f, 0.0f), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Bonnet");
}

// Kilometres from the origin a plane still answers to the millimetre.
TEST(Raycast, PlaneGroundIsPreciseFarFromTheOrigin) {
    PhysicsScene world;
    world.ground();
    for (float far : {0.0f, 3000.0f, 20000.0f}) {
        SCOPED_TRACE(far);
        RaycastHit hit;
        // At 20000 neighbouring floats are about 0.002 apart, so an error from the large x and z
        // would easily show in the 0.4 m height.
        ASSERT_TRUE(world.physics.raycast(Vector3(far, 0.4f, -far), Vector3::down(), hit, 1.0f));
        EXPECT_NEAR(hit.distance, 0.4f, 2e-3f);
    }
}

// Rays close together share one walk of the broadphase while it is unchanged: each still sees
// what came, moved or went since the ray before it.
TEST(Raycast, RaysNearbySeeCollidersThatCameMovedOrWentBetweenThem) {
    PhysicsScene world;
    world.ground();
    auto nameHit = [&](float x, float z) {
        RaycastHit hit;
        if (!world.physics.raycast(Vector3(x, 10.0f, z), Vector3::down(), hit, 20.0f)) return std::string("none");
        return hit.collider->gameObject().name();
    };
    EXPECT_EQ(nameHit(0.0f, 0.0f), "Ground");
    GameObject& box = world.staticBox("Box", Vector3(1.0f, 5.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(nameHit(1.0f, 0.0f), "Box");
    // The box spans x from 0.5 to 1.5, so this ray passes beside it.
    EXPECT_EQ(nameHit(0.0f, 0.0f), "Ground");
    GameObject& mover = world.box("Mover", Vector3(-1.0f, 4.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f);
    mover.getComponent<Rigidbody>()->setIsKinematic(true);
    world.steps(1);
    EXPECT_EQ(nameHit(-1.0f, 0.0f), "Mover");
    mover.transform().setPosition(Vector3(-1.0f, 4.0f, 1.5f));
    world.steps(1);
    // The mover now spans z from 1 to 2, clear of z = 0; a stale position would still answer
    // "Mover".
    EXPECT_EQ(nameHit(-1.0f, 0.0f), "Ground");
    EXPECT_EQ(nameHit(-1.0f, 1.5f), "Mover");
    world.scene().destroy(box);
    world.steps(1);
    EXPECT_EQ(nameHit(1.0f, 0.0f), "Ground");
}

TEST(Raycast, MeshRampAnswersWithItsSlope) {
    PhysicsScene world;
    GameObject& ramp = world.scene().createObject("Ramp");
    // A 10 m long ramp rising 2 m along +z, 4 m wide.
    ramp.addComponent<MeshCollider>([](MeshCollider& m) {
        // Both triangles are wound so that their normals point up. They share the diagonal from
        // corner 0 to corner 2, and the ray below meets it at its middle, (0, 1, 5).
        m.setMesh({{-2, 0, 0}, {2, 0, 0}, {2, 2, 10}, {-2, 2, 10}}, {0, 2, 1, 0, 3, 2});
    });
    RaycastHit hit;
    ASSERT_TRUE(world.physics.raycast(Vector3(0.0f, 5.0f, 5.0f), Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // A rise of 2 over 10 gives the normal (0, 10, -2) / sqrt(104), about (0, 0.981, -0.196).
    EXPECT_NEAR(hit.normal.z, -0.196f, 2e-3f);
    EXPECT_GT(hit.normal.y, 0.97f);
    // The ramp carries a box that lands on it.
    GameObject& box = world.box("Box", Vector3(0.0f, 3.0f, 5.0f), Vector3(0.5f, 0.5f, 0.5f), 1.0f);
    // This scene has no ground: a box that fell through the ramp would be near y = -1.9 after 1 s.
    world.seconds(1.0f);
    EXPECT_GT(box.transform().position().y, 1.0f);
}

}  // namespace
}  // namespace lanesplit::test
