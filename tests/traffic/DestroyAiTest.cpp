/*
 * Drives cars into a trigger box carrying DestroyAi and checks which of them vanish and what that
 * does to the spawner's books. The first test stages one hand-built car per case, with nothing but
 * the tag of a child collider differing. The second links gateway, node chain, destroyer and
 * ESSpawnManager into a loop: a car is spawned, drives off, is destroyed, and its pool entry is
 * used again. Both advance the engine in fixed time slices and read the counters afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "TrafficStage.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "traffic/DestroyAi.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESSpawnManager.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s

// A car driving into a destroyer volume: a body with a hull box on its root and a cabin box on a
// child, the cabin carrying the tag of the case.
TEST(DestroyAi, DestroysTheCarsWhosePartsTaggedAIVehicleEnter) {
    struct Case {
        const char* cabinTag;
        bool destroyed;
    } cases[] = {{"AIVehicle", true}, {"Untagged", false}, {"Player", false}, {"Nodes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cabinTag);
        Engine engine;
        engine.service<Physics>();
        Scene& scene = engine.scene();
        GameObject& volume = scene.createObject("destroyer");
        volume.transform().setPosition({0.0f, 1.0f, 10.0f});
        volume.addComponent<BoxCollider>([](BoxCollider& box) {
            // The box is 2 m deep around z = 10, so its near face lies at z = 9.
            box.setSize({6.0f, 3.0f, 2.0f});
            box.setIsTrigger(true);
        });
        DestroyAi& destroyer = volume.addComponent<DestroyAi>();

        GameObject& car = scene.createObject("car");
        car.transform().setPosition({0.0f, 1.0f, 0.0f});
        // The hull keeps its default tag and reaches the volume before the cabin does, so its
        // entry alone must not remove the car.
        car.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize({1.8f, 0.6f, 4.0f}); });
        GameObject& cabin = scene.createObject("cabin", &car.transform());
        cabin.setTag(c.cabinTag);
        cabin.transform().setLocalPosition({0.0f, 0.6f, 0.0f});
        cabin.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize({1.6f, 0.6f, 2.0f}); });
        Rigidbody& body = car.addComponent<Rigidbody>([](Rigidbody& b) {
            b.setMass(1000.0f);
            b.setUseGravity(false);
        });
        body.setVelocity({0.0f, 0.0f, 10.0f});
        // The Ref turns false once the car is gone, while the plain references car, cabin and body
        // must not be used after that.
        Ref<GameObject> alive(&car);
        // At 10 m/s a step covers 0.2 m. The cabin front starts at z = 1 and meets the face at z =
        // 9 after about 40 steps, so 100 steps leave ample room, and a surviving car passes right
        // through.
        for (int i = 0; i < 100 && alive; ++i) engine.runFrame(kStep);
        EXPECT_EQ(!alive, c.destroyed);
        EXPECT_EQ(destroyer.destroyedCount(), c.destroyed ? 1 : 0);
    }
}

// A long ride in which every car ends in a destroyer: spawned at a gateway, the cars drive 120 m
// along a straight chain into the volume (the end-of-chain removal is off). The pool keeps its
// size, the active count always equals the cars in traffic, and spawning goes on to the end.
TEST(DestroyAi, ALongRideOfDestroyedCarsKeepsThePoolAndItsCountWhole) {
    test::TrafficStage stage;
    Scene& scene = stage.scene();
    stage.ground();
    stage.container();
    scene.createObject("bike").transform().setPosition({0.0f, 0.0f, -100.0f});
    scene.find("bike")->setTag("Player");
    std::vector<Vector3> points;
    // Ten nodes from z = 25 to z = 250: the chain runs on well past the destroyer at z = 120, so
    // the cars are still under way when they enter it.
    for (float z = 25.0f; z <= 250.0f; z += 25.0f) points.push_back({0.0f, 0.5f, z});
    const std::vector<Transform*> nodes = stage.chain(points);

    GameObject& holder = scene.createObject("templates");
    test::StagedCar templ = stage.car({0.0f, 0.5f, 0.0f}, 0.0f, false);
    templ.root->transform().setParent(&holder.transform());
    templ.sensor->gameObject().setTag("AIVehicle");
    templ.driver->SmartDelect = false;
    // Switching off the holder after the template is parented to it keeps the template itself out
    // of traffic, while its own active flag stays as it was.
    holder.setActive(false);

    GameObject& gateway = scene.createObject("gateway");
    gateway.transform().setPosition({0.0f, 0.2f, 0.0f});
    gateway.addComponent<BoxCollider>([](BoxCollider& box) {
        box.setCenter({0.0f, 0.6f, 0.0f});
        box.setSize({2.5f, 1.2f, 7.0f});
        box.setIsTrigger(true);
    });
    gateway.addComponent<ESGateWaySpawnSetup>([&](ESGateWaySpawnSetup& g) { g.TargetNode = nodes[0]; });
    GameObject& volume = scene.createObject("destroyer");
    volume.transform().setPosition({0.0f, 1.0f, 120.0f});
    volume.addComponent<BoxCollider>([](BoxCollider& box) {
        box.setSize({8.0f, 3.0f, 2.0f});
        box.setIsTrigger(true);
    });
    const DestroyAi& destroyer = volume.addComponent<DestroyAi>();
    ESSpawnManager& spawner = scene.createObject("Traffic").addComponent<ESSpawnManager>([&](ESSpawnManager& s) {
        s.vehicles = {&templ.root->transform()};
        s.MaxAllowedVehicles = 3;
    });

    constexpr float kFrame = 0.1f;  // s, five physics steps
    // 300 s at 0.1 s a frame gives 3000 frames.
    constexpr int kFrames = static_cast<int>(300.0f / kFrame);
    int mismatches = 0, spawnedLate = 0, lastSpawns = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        stage.engine.runFrame(kFrame);
        int active = 0;
        // A car marked for destruction can still exist in this frame; it no longer counts as
        // traffic, and neither does an empty entry or a switched-off car.
        for (const Ref<GameObject>& car : spawner.SpawnedVeh)
            active += car && car->activeSelf() && !car->destroyPending();
        mismatches += spawner.numofvehActive != active;
        // Taken at frame 2400, so the difference below covers the last minute of the ride.
        if (frame == kFrames - static_cast<int>(60.0f / kFrame)) lastSpawns = spawner.spawnCount();
    }
    spawnedLate = spawner.spawnCount() - lastSpawns;
    EXPECT_GT(destroyer.destroyedCount(), 20);
    // The spawner may not have noted the latest losses yet; the allowance is one car per pool
    // entry.
    EXPECT_GE(spawner.destroyedCars(), destroyer.destroyedCount() - spawner.numofveh);
    // The pool holds one car more than MaxAllowedVehicles: 3 gives 4.
    EXPECT_EQ(spawner.numofveh, 4);
    EXPECT_EQ(static_cast<int>(spawner.SpawnedVeh.size()), 4);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(spawnedLate, 3);
}

}  // namespace
}  // namespace lanesplit
