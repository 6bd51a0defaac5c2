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
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Fnv1a.h"
#include "app/RideCommand.h"
#include "app/SaveSceneCommand.h"
#include "app/SceneSource.h"
#include "platform/engine/Engine.h"
#include "platform/outside/ObjectPool.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Random.h"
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
// The highway with its traffic, 6 s of a rider input file ridden with --record and then replayed:
// the state hash (every object's pose, every body's velocities, every component's fields) after
// the last frame, the same in the ride, its replay and the file's end line.
constexpr const char* kHighwayReplayState = "c367c33ceb402540";

std::string stateHash(const std::string& summary) {
    const std::size_t at = summary.rfind("state_hash: ");
    return at == std::string::npos ? "" : summary.substr(at + 12, 16);
}

TEST(DeterminismHash, HighwayRideAndItsReplay) {
    const std::string base = ::testing::TempDir() + "determinism_replay_" + std::to_string(::getpid());
    const std::string input = base + ".txt";
    const std::string recording = base + ".replay";
    std::ofstream(input) << "0 Vertical=1\n2.5 Horizontal=0.3\n3 Horizontal=-0.2\n4 Vertical=-0.6 Horizontal=0\n";
    std::ostringstream rode;
    std::ostringstream replayed;
    std::ostringstream err;
    ASSERT_EQ(
        RideCommand::run({"--scene", "highway", "--seconds", "6", "--quiet", "--input", input, "--record", recording},
                         rode, err),
        RideCommand::kDone)
        << err.str();
    std::remove(input.c_str());
    ASSERT_EQ(RideCommand::run({"--quiet", "--replay", recording}, replayed, err), RideCommand::kDone) << err.str();
    std::remove(recording.c_str());
    EXPECT_EQ(stateHash(replayed.str()), stateHash(rode.str()));
    EXPECT_EQ(stateHash(rode.str()), kHighwayReplayState)
        << "highway state hash is " << stateHash(rode.str()) << ", pinned " << kHighwayReplayState;
}

// Named by process, so runs from several build trees at once do not share the file.
std::string scratch(const std::string& name) {
    return ::testing::TempDir() + "determinism_" + std::to_string(::getpid()) + "_" + name;
}

// The built-in scene saved as a scene file; its path.
std::string savedScene(const std::string& scene) {
    std::string path = scratch(scene + ".json");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(SaveSceneCommand::run({scene, path}, out, err), SaveSceneCommand::kDone) << err.str();
    return path;
}

// Each hash holds for the built-in scene and for the scene read back from its saved file.
class DeterminismHash : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(BuiltAndSaved, DeterminismHash, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FromFile" : "Built"; });

TEST_P(DeterminismHash, ProvingGroundDemonstrationRide) {
    const std::string telemetry = scratch("ride.csv");
    std::vector<std::string> args{"--seconds", "20", "--quiet", "--telemetry", telemetry};
    std::string sceneFile;
    if (GetParam()) {
        sceneFile = savedScene("proving-ground");
        args.insert(args.end(), {"--scene-file", sceneFile});
    }
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RideCommand::run(args, out, err), RideCommand::kDone) << err.str();
    if (!sceneFile.empty()) std::remove(sceneFile.c_str());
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

TEST_P(DeterminismHash, MenuRoad) {
    Engine engine;
    std::optional<SceneSource> source = SceneSource("menu");
    if (GetParam()) {
        const std::string path = savedScene("menu");
        std::string error;
        source = SceneSource::fromFile(path, error);
        std::remove(path.c_str());
        ASSERT_TRUE(source) << error;
    }
    source->registerIn(engine);
    engine.random().setSeed(1);
    ASSERT_FALSE(source->loadNow(engine));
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
