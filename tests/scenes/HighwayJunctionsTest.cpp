#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/outside/TrafficSignalCycler.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Highway.h"
#include "traffic/DestroyAi.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficManager.h"

namespace lanesplit {
namespace {

// A coarse frame rate keeps ten minutes of traffic quick under the sanitizer; the physics still
// steps every 0.02 s (five steps a frame).
constexpr float kFrame = 0.1f;             // s
constexpr float kRestSpeed = 0.5f;         // m/s: a car slower than this stands still
constexpr float kLongestGreenWait = 5.0f;  // s a car may stand in a light's zone on green
constexpr float kLongestHalfCar = 3.5f;    // m, centre to nose of the longest car (the truck)

using Phase = TrafficLightSignal::Phase;

// Ten minutes of highway traffic round the parked bike with both slip-road junctions cycling. The
// end-of-chain removal is switched off on every car, so that the cars taking the dead-end spur
// all run into its destroyer: many cars are destroyed, and the spawner must carry on.
TEST(HighwayJunctions, TenMinutesOfLightsQueuesAndDestroyedCars) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.random().setSeed(5);
    ASSERT_TRUE(engine.loadSceneNow(Highway::kName));
    Scene& scene = engine.scene();
    engine.runFrame(kFrame);  // the race director switches the traffic on
    ESSpawnManager* spawner = scene.findObjectOfType<ESSpawnManager>();
    TrafficSignalCycler* cycler = scene.findObjectOfType<TrafficSignalCycler>();
    DestroyAi* destroyer = scene.findObjectOfType<DestroyAi>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(cycler, nullptr);
    ASSERT_NE(destroyer, nullptr);
    ASSERT_EQ(cycler->junctions.size(), 2u);
    std::vector<TrafficManager*> junctions;
    std::vector<TrafficLightSignal*> lights;
    for (const Ref<Component>& ref : cycler->junctions) {
        auto* junction = dynamic_cast<TrafficManager*>(ref.get());
        ASSERT_NE(junction, nullptr);
        ASSERT_EQ(junction->trafficlights.size(), 1u);
        junctions.push_back(junction);
        lights.push_back(junction->trafficlights[0].get());
    }
    for (const Ref<Transform>& templ : spawner->vehicles) templ->getComponent<ESVehicleAI>()->SmartDelect = false;
    for (const Ref<GameObject>& car : spawner->SpawnedVeh) car->getComponent<ESVehicleAI>()->SmartDelect = false;

    constexpr int kFrames = static_cast<int>(600.0f / kFrame);
    constexpr int kLastMinute = kFrames - static_cast<int>(60.0f / kFrame);
    std::map<const GameObject*, bool> wasActive;
    std::map<const GameObject*, float> greenWait;
    int spawnsInLastMinute = 0, countMismatches = 0, heldPastLine = 0, bothOpen = 0, earlyMoves = 0;
    float longestGreenWait = 0.0f;
    std::vector<int> turnOrder = {cycler->current()};
    std::vector<std::size_t> departingBefore(2, 0);

    for (int frame = 0; frame < kFrames; ++frame) {
        for (std::size_t j = 0; j < 2; ++j) departingBefore[j] = junctions[j]->Lastveh.size();
        const int turnBefore = cycler->current();
        engine.runFrame(kFrame);
        if (cycler->current() != turnBefore) {
            // A junction's turn passes on only once its departing cars have cleared it.
            if (departingBefore[static_cast<std::size_t>(turnBefore)] > 0) ++earlyMoves;
            turnOrder.push_back(cycler->current());
        }
        if (lights[0]->phase() != Phase::Red && lights[1]->phase() != Phase::Red) ++bothOpen;

        int active = 0;
        for (const Ref<GameObject>& ref : spawner->SpawnedVeh) {
            GameObject* car = ref.get();
            if (!car) continue;
            const bool on = car->activeSelf() && !car->destroyPending();
            if (on && !wasActive[car] && frame >= kLastMinute) ++spawnsInLastMinute;
            wasActive[car] = on;
            if (!on) continue;
            ++active;
            const Rigidbody& body = *car->getComponent<Rigidbody>();
            const Vector3 at = car->transform().position();
            const bool atRest = body.velocity().magnitude() < kRestSpeed;
            float& waited = greenWait[car];
            bool waitingOnGreen = false;
            for (const TrafficLightSignal* light : lights) {
                const Vector3 line = light->transform().position();
                const bool inZone =
                    std::fabs(at.x - line.x) < 2.0f && at.z > line.z - 6.0f - kLongestHalfCar && at.z < line.z;
                if (light->holds(body) && atRest && at.z + kLongestHalfCar > line.z) ++heldPastLine;
                if (inZone && atRest && light->phase() == Phase::Green) waitingOnGreen = true;
            }
            waited = waitingOnGreen ? waited + kFrame : 0.0f;
            longestGreenWait = std::max(longestGreenWait, waited);
        }
        if (spawner->numofvehActive != active) ++countMismatches;
    }

    // The lights: both junctions had their turns in alternation, cars stopped at each red before
    // the line and none stood on green for long.
    ASSERT_GT(turnOrder.size(), 15u);
    for (std::size_t i = 1; i < turnOrder.size(); ++i) EXPECT_NE(turnOrder[i], turnOrder[i - 1]);
    EXPECT_EQ(cycler->turnsGiven(), static_cast<int>(turnOrder.size()));
    EXPECT_EQ(earlyMoves, 0);
    EXPECT_EQ(bothOpen, 0);
    for (const TrafficLightSignal* light : lights) EXPECT_GT(light->carsStoppedAtRed(), 3);
    EXPECT_EQ(heldPastLine, 0);
    EXPECT_LT(longestGreenWait, kLongestGreenWait);

    // The pool: many cars destroyed at the spur's end, the count always the active cars, and
    // spawning to the end.
    EXPECT_GT(destroyer->destroyedCount(), 2);
    EXPECT_GE(spawner->destroyedCars(), destroyer->destroyedCount() - 1);
    EXPECT_EQ(spawner->numofveh, 31);
    EXPECT_EQ(countMismatches, 0);
    EXPECT_GT(spawnsInLastMinute, 0);
    RecordProperty("turns", cycler->turnsGiven());
    RecordProperty("stopped_at_red", lights[0]->carsStoppedAtRed() + lights[1]->carsStoppedAtRed());
    RecordProperty("destroyed", destroyer->destroyedCount());
    RecordProperty("longest_green_wait_ms", static_cast<int>(longestGreenWait * 1000.0f));
}

}  // namespace
}  // namespace lanesplit
