#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/engine/Engine.h"
#include "platform/outside/ObjectPool.h"
#include "platform/scene/Transform.h"
#include "shell/Move.h"

namespace lanesplit {
namespace {

// A pool, three inactive tile templates and a travelling object with the main camera on it.
class MoveTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.scene();
    ObjectPool& pool = scene.createObject("pool").addComponent<ObjectPool>();
    GameObject& a = dormant("A");
    GameObject& b = dormant("B");
    GameObject& c = dormant("C");
    GameObject& traveller = scene.createObject("traveller");

    GameObject& dormant(const char* name) {
        GameObject& tile = scene.createObject(name);
        tile.setActive(false);
        return tile;
    }

    Move& addMove(std::initializer_list<GameObject*> tiles, float speed, float startZ = 0.0f) {
        traveller.transform().setPosition({0.0f, 0.0f, startZ});
        GameObject& camera = scene.createObject("Main Camera", &traveller.transform());
        camera.setTag("MainCamera");
        camera.transform().setLocalPosition({0.0f, 3.0f, -6.0f});
        return traveller.addComponent<Move>([&](Move& m) {
            m.speed = speed;
            for (GameObject* tile : tiles) m.Tiles.emplace_back(tile);
        });
    }

    // The template identity of the shown copy standing at z, or 0.
    int shownAt(float z) const {
        for (const GameObject* tile : {&a, &b, &c}) {
            for (GameObject* copy : pool.copiesOf(tile->instanceId())) {
                if (copy->activeSelf() && copy->transform().position() == Vector3(0.0f, 0.0f, z))
                    return tile->instanceId();
            }
        }
        return 0;
    }
    int shownCount() const {
        int shown = 0;
        for (const auto& object : scene.objects()) {
            if (object->name().ends_with("(Clone)") && object->activeSelf()) ++shown;
        }
        return shown;
    }
};

TEST_F(MoveTest, StartsWithTwoTilesAndPlacesTheThirdOnceTheObjectHasMoved) {
    Move& move = addMove({&a, &b}, 10.0f);
    engine.runFrame(0.02f);  // start places z = 0 and 50; the frontier is exactly 100 ahead
    EXPECT_FLOAT_EQ(move.zPos, 100.0f);
    EXPECT_NE(shownAt(0.0f), 0);
    EXPECT_NE(shownAt(50.0f), 0);
    EXPECT_EQ(shownCount(), 2);
    EXPECT_FLOAT_EQ(traveller.transform().position().z, 0.2f);  // 10 units/s for 0.02 s
    engine.runFrame(0.02f);                                     // z = 0.2 > 0: the third tile
    EXPECT_FLOAT_EQ(move.zPos, 150.0f);
    EXPECT_NE(shownAt(100.0f), 0);
    EXPECT_EQ(move.tilesPlaced(), 3);
    EXPECT_EQ(move.prevRand, move.num);
}

TEST_F(MoveTest, PlacesAtMostOneTilePerFrameUntilTheRoadIs100Ahead) {
    struct Case {
        float startZ;
        int frames;
        float frontier;
    };
    const Case cases[] = {
        {0.0f, 10, 100.0f},    // frontier exactly 100 ahead from the start: nothing more
        {50.0f, 1, 150.0f},    // one tile short: one placement
        {50.0f, 10, 150.0f},   // ... and then no more
        {130.0f, 2, 200.0f},   // lagging by three tiles: one per frame
        {130.0f, 10, 250.0f},  // stops at the first frontier at least 100 ahead
    };
    for (const Case& row : cases) {
        Engine own;
        ObjectPool& ownPool = own.scene().createObject("pool").addComponent<ObjectPool>();
        GameObject& tileA = own.scene().createObject("A");
        GameObject& tileB = own.scene().createObject("B");
        GameObject& object = own.scene().createObject("still");
        object.transform().setPosition({0.0f, 0.0f, row.startZ});
        Move& move = object.addComponent<Move>([&](Move& m) {
            m.Tiles = {Ref<GameObject>(&tileA), Ref<GameObject>(&tileB)};
        });
        for (int i = 0; i < row.frames; ++i) own.runFrame(0.02f);
        EXPECT_FLOAT_EQ(move.zPos, row.frontier) << "start z " << row.startZ << ", " << row.frames << " frames";
        EXPECT_EQ(object.transform().position(), Vector3(0.0f, 0.0f, row.startZ));  // speed 0 stays put
        EXPECT_EQ(ownPool.copiesOf(tileA.instanceId()).size(), 2u);
    }
}

TEST(MoveRoad, NeverPlacesATemplateTwiceInARow) {
    struct Case {
        std::vector<int> entries;  // template numbers, in list order
        int distinct;
    };
    const Case cases[] = {
        {{0, 1}, 2},        // two templates: they alternate
        {{0, 1, 2}, 3},     // three: any order but no repeat
        {{0, 0, 1, 2}, 3},  // the first listed twice counts as one template
    };
    for (const Case& row : cases) {
        Engine engine;
        ObjectPool& pool = engine.scene().createObject("pool").addComponent<ObjectPool>();
        std::vector<GameObject*> templates;
        templates.reserve(std::size_t(row.distinct));
        for (int i = 0; i < row.distinct; ++i) templates.push_back(&engine.scene().createObject("tile"));
        GameObject& object = engine.scene().createObject("fast");
        Move& move = object.addComponent<Move>([&](Move& m) {
            for (int entry : row.entries) m.Tiles.emplace_back(templates[static_cast<std::size_t>(entry)]);
            m.speed = 5000.0f;  // 100 units a frame: the road lags, one tile every frame
        });
        engine.runFrame(0.02f);
        std::vector<int> placed;
        for (int frame = 0; frame < 2000; ++frame) {
            engine.runFrame(0.02f);
            placed.push_back(move.prevRand);
            ASSERT_EQ(move.prevRand, move.num);
        }
        EXPECT_FLOAT_EQ(move.zPos, 100.0f + 50.0f * 2000.0f);
        for (std::size_t i = 1; i < placed.size(); ++i) {
            ASSERT_NE(placed[i], placed[i - 1]) << "placement " << i;
            if (row.distinct == 2 && i >= 2) {
                ASSERT_EQ(placed[i], placed[i - 2]);
            }
        }
        for (GameObject* tile : templates) {
            EXPECT_NE(std::find(placed.begin(), placed.end(), tile->instanceId()), placed.end());
            EXPECT_EQ(pool.copiesOf(tile->instanceId()).size(), 2u);  // one pool of two, however often listed
        }
    }
}

TEST_F(MoveTest, TheThirdPlacementOfATemplateMovesItsFirstCopy) {
    Move& move = addMove({&a, &b}, 1000.0f);
    engine.runFrame(0.02f);
    const int first = shownAt(0.0f);
    ASSERT_NE(first, 0);
    GameObject* firstCopy = pool.copiesOf(first).back();  // placed, so now at the queue's tail
    ASSERT_EQ(firstCopy->transform().position().z, 0.0f);
    while (move.zPos < 250.0f) engine.runFrame(0.02f);  // places z = 100, 150, 200
    EXPECT_EQ(shownAt(200.0f), first);
    EXPECT_EQ(firstCopy->transform().position().z, 200.0f);
    EXPECT_TRUE(firstCopy->activeSelf());
}

TEST(MoveRoad, AnEmptyListOrASingleTemplateNeitherHangsNorCrashes) {
    struct Case {
        int entries;  // times the one template is listed
        const char* warning;
    };
    const Case cases[] = {
        {0, "the tile list is empty"},  // nothing is ever placed
        {1, "one distinct template"},   // the road repeats the template
        {2, "one distinct template"},   // listed twice, still one template
    };
    for (const Case& row : cases) {
        Engine engine;
        ObjectPool& pool = engine.scene().createObject("pool").addComponent<ObjectPool>();
        GameObject& tile = engine.scene().createObject("A");
        tile.setActive(false);
        GameObject& object = engine.scene().createObject("traveller");
        Move& move = object.addComponent<Move>([&](Move& m) {
            for (int i = 0; i < row.entries; ++i) m.Tiles.emplace_back(&tile);
            m.speed = 500.0f;  // 10 units a frame
        });
        for (int frame = 0; frame < 500; ++frame) {
            engine.runFrame(0.02f);
            const float z = object.transform().position().z;
            if (row.entries == 0) {
                ASSERT_EQ(move.zPos, 0.0f);
                continue;
            }
            // The road keeps 100 ahead of where the traveller stood this frame, and the copy moved
            // ahead is never the one under it (tiles centred on their z, as the menu's are).
            ASSERT_GE(move.zPos, z - 10.0f + Move::kLookAhead) << "frame " << frame;
            bool underfoot = false;
            for (GameObject* copy : pool.copiesOf(tile.instanceId())) {
                const float tileZ = copy->transform().position().z;
                underfoot |= copy->activeSelf() && std::fabs(z - tileZ) <= Move::kTileLength / 2.0f;
            }
            ASSERT_TRUE(underfoot) << "frame " << frame << ", z " << z;
        }
        EXPECT_EQ(engine.log().count(LogLevel::Warning), 1);
        EXPECT_TRUE(engine.log().contains(row.warning));
        EXPECT_NEAR(object.transform().position().z, 10.0f * 500.0f, 0.1f);
    }
}

}  // namespace
}  // namespace lanesplit
