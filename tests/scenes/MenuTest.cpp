#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/RideCommand.h"
#include "platform/engine/Engine.h"
#include "platform/outside/ObjectPool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Menu.h"
#include "shell/Move.h"

namespace lanesplit {
namespace {

TEST(MenuScene, FliesAlongAnEndlessRoadOfThreeTemplatesThatCanBeDrivenOn) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow("menu"));
    EXPECT_EQ(engine.activeSceneBuildIndex(), Menu::kBuildIndex);
    Move& move = *engine.scene().findObjectOfType<Move>();
    ObjectPool& pool = *ObjectPool::instance(engine);
    GameObject& camera = *engine.scene().findWithTag("MainCamera");
    Physics& physics = engine.service<Physics>();

    std::vector<int> templates;
    for (const Ref<GameObject>& tile : move.Tiles) {
        if (std::find(templates.begin(), templates.end(), tile->instanceId()) == templates.end()) {
            templates.push_back(tile->instanceId());
        }
    }
    EXPECT_GE(templates.size(), 3u);

    const float startCameraZ = camera.transform().position().z;
    std::vector<int> placed;
    for (int frame = 0; frame < 60 * 120; ++frame) {  // two minutes at 60 frames a second
        engine.runFrame(1.0f / 60.0f);
        if (placed.empty() || placed.back() != move.prevRand) placed.push_back(move.prevRand);
        if (frame % 30 != 29) continue;
        const Vector3 traveller = move.transform().position();
        // At 12 units/s the traveller moves 0.2 a frame, after that frame's look-ahead test.
        ASSERT_GE(move.zPos, traveller.z + Move::kLookAhead - 0.25f) << "frame " << frame;
        // The road under the camera, the traveller and ahead of it is solid: a ray down meets a
        // shown tile. Tiles are centred on their z, so the road ends half a tile short of the frontier.
        for (float ahead : {-8.0f, 0.0f, 40.0f, 74.0f}) {
            RaycastHit hit;
            ASSERT_TRUE(physics.raycast({0.0f, 10.0f, traveller.z + ahead}, Vector3::down(), hit, 20.0f))
                << "frame " << frame << ", " << ahead << " ahead";
            EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);  // the surface, within a collision margin
            GameObject& tile = hit.collider->gameObject();
            EXPECT_TRUE(tile.activeInHierarchy());
            EXPECT_EQ(std::find(templates.begin(), templates.end(), tile.instanceId()), templates.end())
                << "the templates themselves stay hidden";
        }
    }
    // The camera travelled with the flyover, and the road was laid from every template.
    EXPECT_NEAR(camera.transform().position().z - startCameraZ, move.transform().position().z, 1e-2f);
    EXPECT_GT(move.transform().position().z, 1000.0f);
    for (int identity : templates) {
        EXPECT_NE(std::find(placed.begin(), placed.end(), identity), placed.end());
        EXPECT_EQ(pool.copiesOf(identity).size(), 2u);
    }
    for (std::size_t i = 1; i < placed.size(); ++i) ASSERT_NE(placed[i], placed[i - 1]);
}

TEST(MenuScene, TheRideSummaryReportsTheRoad) {
    std::ostringstream out;
    std::ostringstream err;
    // 60 s at 12 units/s: the traveller reaches z = 720, the frontier the first step of 50 that is
    // at least 100 beyond where it stood in the last frame.
    ASSERT_EQ(RideCommand::run({"--scene", "menu", "--seconds", "60", "--quiet"}, out, err), RideCommand::kDone)
        << err.str();
    EXPECT_NE(out.str().find("road_tiles_placed: 17\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("road_frontier_z: 850.0\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace lanesplit
