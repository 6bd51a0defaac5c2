#include <gtest/gtest.h>

#include <cmath>

#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "shell/ESThirdPersonCarmera.h"

namespace lanesplit {
namespace {

TEST(ProvingGroundScene, TheChaseCameraRidesBehindTheBike) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow("proving-ground"));
    auto& chase = *engine.scene().findObjectOfType<ESThirdPersonCarmera>();
    ASSERT_TRUE(chase.gameObject().compareTag("MainCamera"));
    GameObject& bike = *engine.scene().find("bike");
    controlHub& record = *engine.scene().find("gameScenario")->getComponent<controlHub>();
    const Vector3 start = bike.transform().position();
    for (int frame = 0; frame < 60 * 6; ++frame) {
        record.Vertical = 0.6f;  // steady throttle
        engine.runFrame(1.0f / 60.0f);
    }
    const Vector3 bikeAt = bike.transform().position();
    ASSERT_GT(Vector3::distance(bikeAt, start), 20.0f);  // the bike has really gone somewhere
    const Vector3 camera = chase.transform().position();
    Vector3 toBike = bikeAt - camera;
    toBike.y = 0.0f;
    // About 4 behind along the bike's heading (a little more while it pulls away) and 2 above it.
    EXPECT_NEAR(toBike.magnitude(), chase.DistanceFromTarget, 1.0f);
    Vector3 heading = bike.transform().forward();
    heading.y = 0.0f;
    EXPECT_GT(Vector3::dot(toBike.normalized(), heading.normalized()), 0.95f);
    EXPECT_NEAR(camera.y - bikeAt.y, chase.HeightFromTarget, 0.5f);
    // Looking at it, as of the last physics step (the bike moves on in the world step after the look).
    EXPECT_GT(Vector3::dot(chase.transform().forward(), (bikeAt - camera).normalized()), 0.99f);
}

}  // namespace
}  // namespace lanesplit
