#include <gtest/gtest.h>

#include "bike/BikeController.h"
#include "outside/WorldEdge.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/ProvingGround.h"

namespace lanesplit {
namespace {

// The proving ground's bike and a loose crate pushed off the world's edge: once below the floor,
// the bike is back at its start, at rest and crashed (so the ride counts it and its restart
// stands it up), and the crate is gone.
TEST(WorldEdge, ABodyBelowTheFloorIsBackInPlayOrGone) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(ProvingGround::kName));
    Scene& scene = engine.scene();
    BikeController& bike = *scene.findObjectOfType<BikeController>();
    const WorldEdge& edge = *scene.findObjectOfType<WorldEdge>();
    GameObject& crate = scene.createObject("crate");
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    const Ref<GameObject> crateRef = &crate;
    for (int frame = 0; frame < 10; ++frame) engine.runFrame(1.0f / 60.0f);

    const Vector3 off{0.0f, edge.floor - 5.0f, 110000.0f};  // past the ground's reach, below the floor
    bike.transform().setPosition(off);
    bike.m_body->setVelocity({30.0f, -40.0f, 0.0f});
    crate.transform().setPosition(off + Vector3{10.0f, 0.0f, 0.0f});
    for (int frame = 0; frame < 60; ++frame) engine.runFrame(1.0f / 60.0f);

    EXPECT_EQ(edge.playerFalls(), 1);
    EXPECT_EQ(edge.otherFalls(), 1);
    EXPECT_FALSE(crateRef);
    EXPECT_TRUE(bike.crashed);
    EXPECT_LT(Vector3::distance(bike.transform().position(), ProvingGround::kStartPosition), 2.0f);
    EXPECT_LT(bike.m_body->velocity().magnitude(), 5.0f);
}

}  // namespace
}  // namespace lanesplit
