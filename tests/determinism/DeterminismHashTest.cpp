// Pinned fingerprints of two runs. Each hash covers every value a run produces at every step, bit
// for bit, so any change to the simulation (a physics tweak, a reordered sum, another compiler's
// floating-point choices) shows up here. Changing a pinned hash is a deliberate, reviewed update:
// the commit that does it says why the run changed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Fnv1a.h"
#include "app/RideCommand.h"
#include "platform/engine/Engine.h"
#include "platform/outside/ObjectPool.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Random.h"
#include "scenes/BuiltInScenes.h"
#include "shell/Move.h"

namespace lanesplit::test {
namespace {

// The first 20 s of the demonstration ride on the proving ground: the telemetry file's bytes,
// header and one row per physics step (1000 rows, every column). Floats are written as the
// shortest text that reads back as the same float, so the bytes pin every bit.
constexpr std::uint64_t kProvingGroundRide = 0x382fbd3d6508db32ULL;
// The menu flyover, 20 s at 60 frames a second: per frame the camera's world pose, the road's
// frontier and last template, and the pose and shown flag of every pooled road tile.
constexpr std::uint64_t kMenuRoad = 0x71724cee721bcb18ULL;

TEST(DeterminismHash, ProvingGroundDemonstrationRide) {
    // Named by process, so runs from several build trees at once do not share the file.
    const std::string telemetry = ::testing::TempDir() + "determinism_ride_" + std::to_string(::getpid()) + ".csv";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RideCommand::run({"--seconds", "20", "--quiet", "--telemetry", telemetry}, out, err), RideCommand::kDone)
        << err.str();
    std::ifstream file(telemetry, std::ios::binary);
    ASSERT_TRUE(file) << telemetry;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::remove(telemetry.c_str());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1001);  // header and 20 s / 0.02 s rows

    Fnv1a hash;
    hash.bytes(bytes);
    EXPECT_EQ(hash.value(), kProvingGroundRide)
        << "ride telemetry hash is " << Fnv1a::hex(hash.value()) << ", pinned " << Fnv1a::hex(kProvingGroundRide);
}

void hashPose(Fnv1a& hash, const Transform& transform) {
    const Vector3 p = transform.position();
    const Quaternion q = transform.rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) hash.f32(v);
}

TEST(DeterminismHash, MenuRoad) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.random().setSeed(1);
    ASSERT_TRUE(engine.loadSceneNow("menu"));
    Move& move = *engine.scene().findObjectOfType<Move>();
    const ObjectPool& pool = *ObjectPool::instance(engine);
    const Transform& camera = engine.scene().findWithTag("MainCamera")->transform();
    // Templates by their place in the list, so the hash does not hang on instance numbering.
    std::vector<int> templates;
    for (const Ref<GameObject>& tile : move.Tiles) templates.push_back(tile->instanceId());

    Fnv1a hash;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        engine.runFrame(1.0f / 60.0f);
        hashPose(hash, camera);
        hash.f32(move.zPos);
        hash.i32(static_cast<int>(std::find(templates.begin(), templates.end(), move.prevRand) - templates.begin()));
        for (int identity : templates) {
            for (const GameObject* copy : pool.copiesOf(identity)) {
                hash.i32(copy->activeSelf() ? 1 : 0);
                hashPose(hash, copy->transform());
            }
        }
    }
    EXPECT_GT(move.tilesPlaced(), 4);  // the road was laid while the hash ran
    EXPECT_EQ(hash.value(), kMenuRoad) << "menu road hash is " << Fnv1a::hex(hash.value()) << ", pinned "
                                       << Fnv1a::hex(kMenuRoad);
}

}  // namespace
}  // namespace lanesplit::test
