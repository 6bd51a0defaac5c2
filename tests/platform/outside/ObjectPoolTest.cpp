#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/outside/ObjectPool.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.scene();
    ObjectPool& pool = scene.createObject("pool").addComponent<ObjectPool>();
    GameObject& original = scene.createObject("tile");
};

TEST_F(ObjectPoolTest, RegistersAsTheSceneInstance) { EXPECT_EQ(ObjectPool::instance(engine), &pool); }

TEST_F(ObjectPoolTest, MakesDeactivatedCopiesOncePerIdentity) {
    pool.CreatePool(original, 2);
    pool.CreatePool(original, 5);  // the identity has a queue already: nothing happens
    const auto copies = pool.copiesOf(original.instanceId());
    ASSERT_EQ(copies.size(), 2u);
    for (GameObject* copy : copies) {
        EXPECT_NE(copy, &original);
        EXPECT_FALSE(copy->activeSelf());
    }
    EXPECT_EQ(scene.objects().size(), 4u);  // pool, original and its two copies
    EXPECT_TRUE(pool.copiesOf(original.instanceId() + 1000).empty());
}

TEST_F(ObjectPoolTest, ReuseRecyclesCopiesInTurnAtTheGivenPose) {
    pool.CreatePool(original, 2);
    const Quaternion turned = Quaternion::euler(0.0f, 90.0f, 0.0f);
    GameObject* first = pool.Reuse(original.instanceId(), {0.0f, 0.0f, 0.0f}, Quaternion::identity());
    GameObject* second = pool.Reuse(original.instanceId(), {0.0f, 0.0f, 50.0f}, Quaternion::identity());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The third call takes the copy placed first, from the head of the queue.
    GameObject* third = pool.Reuse(original.instanceId(), {1.0f, 2.0f, 100.0f}, turned);
    EXPECT_EQ(third, first);
    EXPECT_TRUE(third->activeSelf());
    EXPECT_EQ(third->transform().position(), Vector3(1.0f, 2.0f, 100.0f));
    EXPECT_EQ(third->transform().rotation(), turned);
    EXPECT_EQ(pool.copiesOf(original.instanceId()).front(), second);
    EXPECT_EQ(pool.Reuse(-5, {}, Quaternion::identity()), nullptr);  // unknown identity
}

TEST_F(ObjectPoolTest, ADestroyedCopyIsPassedOver) {
    pool.CreatePool(original, 2);
    GameObject* first = pool.copiesOf(original.instanceId())[0];
    GameObject* second = pool.copiesOf(original.instanceId())[1];
    scene.destroy(*first);
    engine.runFrame(0.02f);
    EXPECT_EQ(pool.Reuse(original.instanceId(), {}, Quaternion::identity()), second);
    EXPECT_EQ(pool.Reuse(original.instanceId(), {}, Quaternion::identity()), second);
}

TEST_F(ObjectPoolTest, HidesCopiesMoreThan25BehindTheMainCameraEveryFrame) {
    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, 3.0f, 200.0f});
    struct Case {
        float z;
        bool shown;
    };
    const Case cases[] = {
        {175.0f, true},   // exactly 25 behind: kept
        {174.9f, false},  // just more than 25 behind
        {0.0f, false},    // far behind
        {260.0f, true},   // ahead of the camera
    };
    pool.CreatePool(original, 4);
    std::vector<GameObject*> placed;
    for (const Case& c : cases) placed.push_back(pool.Reuse(original.instanceId(), {0.0f, 0.0f, c.z}, {}));
    engine.runFrame(0.02f);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i]->activeSelf(), cases[i].shown) << "copy at z = " << cases[i].z;
    }
    // A hidden copy is shown again by its next placement (the queue head comes round to it).
    EXPECT_EQ(pool.Reuse(original.instanceId(), {0.0f, 0.0f, 300.0f}, {}), placed[0]);
    EXPECT_EQ(pool.Reuse(original.instanceId(), {0.0f, 0.0f, 310.0f}, {}), placed[1]);
    EXPECT_TRUE(placed[1]->activeSelf());
    // Moving the camera on hides what it leaves behind and nothing else.
    camera.transform().setPosition({0.0f, 3.0f, 320.0f});
    engine.runFrame(0.02f);
    EXPECT_FALSE(placed[3]->activeSelf());
    EXPECT_TRUE(placed[0]->activeSelf());
    EXPECT_TRUE(placed[1]->activeSelf());
}

}  // namespace
}  // namespace lanesplit
