#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/physics/CameraClearance.h"

namespace lanesplit::test {
namespace {

// A wall 1 m thick whose near face is at z = 5, a trigger volume and a dynamic box nearer the
// pivot on other lines of sight, all on a ground plane; the pivot stands on the ground.
class CameraBehindWall : public ::testing::Test {
protected:
    CameraBehindWall() {
        world.ground();
        world.staticBox("Wall", Vector3(0.0f, 2.0f, 5.5f), Vector3(6.0f, 4.0f, 1.0f));
        GameObject& volume = world.staticBox("Volume", Vector3(10.0f, 1.0f, 5.0f), Vector3(2.0f, 2.0f, 2.0f));
        volume.getComponent<BoxCollider>()->setIsTrigger(true);
        world.box("Crate", Vector3(-10.0f, 1.0f, 5.0f), Vector3(2.0f, 2.0f, 2.0f), 50.0f);
        world.steps(1);
    }
    PhysicsScene world;
};

TEST_F(CameraBehindWall, OnlyStaticSolidsMoveTheCamera) {
    const float r = CameraClearance::kRadius;
    struct Case {
        const char* what;
        Vector3 pivot, wanted;
        Vector3 inFront;      // where the rig's camera ends
        Vector3 outOfSolids;  // where a computed camera ends
    };
    const Case cases[] = {
        {"clear line: both keep the wanted pose", {0, 1, 0}, {0, 2, -6}, {0, 2, -6}, {0, 2, -6}},
        {"beyond the wall: the rig stops in front of it, a free computed pose stays",
         {0, 1, 0},
         {0, 1, 10},
         {0, 1, 5 - r},
         {0, 1, 10}},
        {"inside the wall: both come out on the pivot's side", {0, 1, 0}, {0, 1, 5.6f}, {0, 1, 5 - r}, {0, 1, 5 - r}},
        {"through a trigger: nothing moves", {10, 1, 0}, {10, 1, 10}, {10, 1, 10}, {10, 1, 10}},
        {"through a body: nothing moves", {-10, 1, 0}, {-10, 1, 10}, {-10, 1, 10}, {-10, 1, 10}},
        {"rising off the ground it starts on: nothing moves", {0, 0.1f, 0}, {0, 3, -4}, {0, 3, -4}, {0, 3, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 front = CameraClearance::inFront(world.physics, c.pivot, c.wanted);
        const Vector3 out = CameraClearance::outOfSolids(world.physics, c.pivot, c.wanted);
        EXPECT_NEAR((front - c.inFront).magnitude(), 0.0f, 0.02f);
        EXPECT_NEAR((out - c.outOfSolids).magnitude(), 0.0f, 0.02f);
    }
}

TEST_F(CameraBehindWall, OverlapTestSeesOnlyStaticSolids) {
    EXPECT_TRUE(world.physics.overlapsStatic(Vector3(0.0f, 1.0f, 5.1f), 0.25f));     // in the wall
    EXPECT_TRUE(world.physics.overlapsStatic(Vector3(0.0f, 0.1f, 0.0f), 0.25f));     // sunk into the ground
    EXPECT_FALSE(world.physics.overlapsStatic(Vector3(0.0f, 1.0f, 4.5f), 0.25f));    // in front of it
    EXPECT_FALSE(world.physics.overlapsStatic(Vector3(10.0f, 1.0f, 5.0f), 0.25f));   // in the trigger
    EXPECT_FALSE(world.physics.overlapsStatic(Vector3(-10.0f, 1.0f, 5.0f), 0.25f));  // in the crate
}

}  // namespace
}  // namespace lanesplit::test
