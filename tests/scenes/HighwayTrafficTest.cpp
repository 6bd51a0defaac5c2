/*
 * Runs the highway's traffic at a fixed step and checks it in two ways. The long test looks at
 * every active car after each step, gathers counts, extremes and speed sums, and judges them once
 * the run is over. Its lane distances come from a map of the node links, built after the first
 * frame. The short test hashes car positions and compares runs with equal and different seeds.
 * Both set the seed before loading the scene, so that random draws made during loading follow it
 * too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Highway.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, one physics step a frame

float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float lengthSqr = ab.sqrMagnitude();
    // Clamping keeps the nearest point on the segment: with a at 0 and b at 10 on x, a point at x
    // 13, z 4 gives t 1.3, cut to 1, and a distance of 5. Two nodes in the same place would divide
    // zero by zero, so t is 0 there.
    const float t = lengthSqr > 0.0f ? std::clamp(Vector3::dot(p - a, ab) / lengthSqr, 0.0f, 1.0f) : 0.0f;
    return Vector3::distance(p, a + ab * t);
}

// The lane polylines of the scene: the nodes leading into every node.
class LaneMap {
public:
    // Turns the forward links round, so that a car's target node gives the segments it may be on.
    // The map holds plain pointers into the scene and must not outlive it. A node linked twice
    // from the same place is entered twice and so counts as a merge.
    explicit LaneMap(Scene& scene) {
        for (ESNodeManager* node : scene.findObjectsOfType<ESNodeManager>()) {
            Transform* from = &node->transform();
            if (node->NextNode) into_[node->NextNode.get()].push_back(from);
            for (const Ref<Transform>& branch : node->ConnectedNode) {
                if (branch) into_[branch.get()].push_back(from);
            }
        }
    }

    // A fork, a merge, or a node next to one: there a car changes from one polyline to another.
    bool nearJunction(Transform* node) const {
        if (junction(node)) return true;
        // A car heading for this node has just come through one of these, so it may still be
        // crossing over from another polyline.
        for (Transform* from : predecessors(node)) {
            if (junction(from)) return true;
        }
        return false;
    }

    // Distance from the car to the two segments leading into its target node.
    float offLane(Vector3 at, Transform* target) const {
        // The segment before the last is measured too, for a car that has been given its next
        // target while still short of the previous node. A target that nothing leads into keeps
        // 1e9 and so fails the 3 m limit.
        float best = 1e9f;
        for (Transform* from : predecessors(target)) {
            best = std::min(best, distanceToSegment(at, from->position(), target->position()));
            for (Transform* before : predecessors(from)) {
                best = std::min(best, distanceToSegment(at, before->position(), from->position()));
            }
        }
        return best;
    }

private:
    const std::vector<Transform*>& predecessors(Transform* node) const {
        // Static because a reference to it is returned. Using find rather than the index operator
        // keeps the map unchanged by lookups.
        static const std::vector<Transform*> none;
        auto found = into_.find(node);
        return found == into_.end() ? none : found->second;
    }
    bool junction(Transform* node) const {
        const ESNodeManager* manager = node->getComponent<ESNodeManager>();
        return (manager && !manager->ConnectedNode.empty()) || predecessors(node).size() > 1;
    }
    std::map<Transform*, std::vector<Transform*>> into_;
};

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Ten minutes of traffic on the highway with the player's bike parked on the hard shoulder.
TEST(HighwayTraffic, TenMinutesAroundAParkedBike) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.random().setSeed(7);
    ASSERT_TRUE(engine.loadSceneNow(Highway::kName));
    Scene& scene = engine.scene();
    engine.runFrame(kStep);  // the race director switches the traffic on
    ESSpawnManager* spawner = scene.findObjectOfType<ESSpawnManager>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->numofveh, 31);
    const LaneMap lanes(scene);

    constexpr int kSteps = static_cast<int>(600.0f / kStep);
    // 30000 steps in all, so the last minute starts at step 27000.
    constexpr int kLastMinute = kSteps - static_cast<int>(60.0f / kStep);
    std::map<const GameObject*, bool> wasActive;
    int spawns = 0;
    int spawnsInLastMinute = 0;
    int countMismatches = 0;
    int peak = 0;
    float worstOffLane = 0.0f;
    float lowestUp = 1.0f;
    float lowestY = 1e9f;
    int nonFinite = 0;
    double bendSpeed = 0.0, straightSpeed = 0.0;
    long bendSamples = 0, straightSamples = 0;

    for (int step = 0; step < kSteps; ++step) {
        engine.runFrame(kStep);
        int active = 0;
        for (const Ref<GameObject>& ref : spawner->SpawnedVeh) {
            GameObject* car = ref.get();
            if (!car) continue;
            const bool on = car->activeSelf();
            // A car not seen before reads as inactive, so those already out at the first step
            // count as spawns, and a reused car counts again each time it comes back.
            if (on && !wasActive[car]) {
                ++spawns;
                if (step >= kLastMinute) ++spawnsInLastMinute;
            }
            wasActive[car] = on;
            if (!on) continue;
            ++active;
            const ESVehicleAI* ai = car->getComponent<ESVehicleAI>();
            const Transform& t = car->transform();
            const Rigidbody* body = car->getComponent<Rigidbody>();
            // Counted apart because NaN fails every comparison: the min and max calls below would
            // pass over it and keep their old value.
            if (!finite(t.position()) || !finite(body->velocity()) || !std::isfinite(ai->currentspeed)) ++nonFinite;
            lowestUp = std::min(lowestUp, t.up().y);
            lowestY = std::min(lowestY, t.position().y);
            Transform* target = ai->TargetNode.get();
            // This comes after the tilt and height checks, which therefore cover cars at junctions
            // as well. The lane distance and both speed averages leave those cars out.
            if (!target || lanes.nearJunction(target)) continue;
            worstOffLane = std::max(worstOffLane, lanes.offLane(t.position(), target));
            // The tight bends are the circuit's corners nearest (40, 0) and (650, 910) seen from above.
            const Vector3 p = t.position();
            const bool inTightBend = (p.x < 40.0f && p.z < 0.0f) || (p.x > 650.0f && p.z > 910.0f);
            const bool onStraight = p.x > -20.0f && p.x < 20.0f && p.z > 150.0f && p.z < 650.0f;
            if (inTightBend) {
                bendSpeed += ai->currentspeed;
                ++bendSamples;
            }
            if (onStraight) {
                straightSpeed += ai->currentspeed;
                ++straightSamples;
            }
        }
        // Compared after every step, so a count that is wrong only for a moment still shows.
        if (spawner->numofvehActive != active) ++countMismatches;
        peak = std::max(peak, active);
    }

    int far = 0, atEnd = 0;
    for (const Ref<GameObject>& ref : spawner->SpawnedVeh) {
        far += ref->getComponent<ESVehicleAI>()->removalsFar();
        atEnd += ref->getComponent<ESVehicleAI>()->removalsAtEnd();
    }
    EXPECT_GT(spawns, 100);
    EXPECT_GT(spawnsInLastMinute, 0);
    EXPECT_GT(far, 0);
    EXPECT_GT(atEnd, 0);
    EXPECT_EQ(countMismatches, 0);
    EXPECT_LE(peak, 31);
    EXPECT_EQ(nonFinite, 0);
    EXPECT_LT(worstOffLane, 3.0f);
    // The y of a unit up vector is the cosine of the tilt, and 0.9 is the cosine of about 25.8
    // degrees.
    EXPECT_GT(lowestUp, 0.9f);   // no car tipped past about 25 degrees
    EXPECT_GT(lowestY, -0.25f);  // none dropped onto the verge, 0.3 m below the road
    ASSERT_GT(bendSamples, 0);
    ASSERT_GT(straightSamples, 0);
    // The mean speed in the bends must be under 60% of that on the straight. The two asserts above
    // keep the divisions from having no samples.
    EXPECT_LT(bendSpeed / bendSamples, 0.6 * straightSpeed / straightSamples);
}

// Every car's pose after each of 20 s of steps, hashed (FNV-1a over the float bits).
std::uint64_t trafficHash(std::uint32_t seed) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.random().setSeed(seed);
    EXPECT_TRUE(engine.loadSceneNow(Highway::kName));
    std::uint64_t hash = 1469598103934665603ull;
    // Takes the exact bits, so even a last-digit difference in a position changes the hash. The
    // bytes go in from the lowest up by shifting, which gives the same order on any machine.
    auto mix = [&](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (int step = 0; step < static_cast<int>(20.0f / kStep); ++step) {
        engine.runFrame(kStep);
        const ESSpawnManager* spawner = engine.scene().findObjectOfType<ESSpawnManager>();
        if (!spawner) continue;
        for (const Ref<GameObject>& car : spawner->SpawnedVeh) {
            // Inactive cars add nothing, so a car that is switched on or off at another step also
            // changes the sequence being hashed.
            if (!car->activeSelf()) continue;
            const Vector3 p = car->transform().position();
            mix(p.x);
            mix(p.y);
            mix(p.z);
        }
    }
    return hash;
}

TEST(HighwayTraffic, TheSeedDecidesTheTrafficBitForBit) {
    const std::uint64_t first = trafficHash(3);
    EXPECT_EQ(trafficHash(3), first);
    // Without this check, traffic that ignored the seed would pass as repeatable.
    EXPECT_NE(trafficHash(4), first);
}

}  // namespace
}  // namespace lanesplit
