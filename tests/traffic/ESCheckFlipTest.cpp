/*
 * Covers the flip check at three levels: the pure pose test IsFlipped, the timer that removes a
 * lone car, and the effect of such a removal on ESSpawnManager. Time comes from running whole
 * engine frames of 0.02 s, during which the component adds up flipped time in mytime. Removal
 * needs both enough flipped time and a distant object tagged Player, so the tests vary the two
 * separately.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "traffic/ESCheckFlip.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 0.02f;  // s

TEST(ESCheckFlip, FlippedMeansUpBelowOrNearTheHorizonOrRightNearTheVertical) {
    struct Case {
        const char* pose;
        Vector3 euler;  // degrees
        bool flipped;
    } cases[] = {
        {"upright", {0.0f, 0.0f, 0.0f}, false},
        {"heading anywhere", {0.0f, 137.0f, 0.0f}, false},
        {"rolled 30 degrees", {0.0f, 0.0f, 30.0f}, false},
        {"rolled 60 degrees", {0.0f, 0.0f, 60.0f}, true},
        {"on its side", {0.0f, 0.0f, 90.0f}, true},
        {"on its roof", {0.0f, 0.0f, 180.0f}, true},
        {"nose up 80 degrees", {-80.0f, 0.0f, 0.0f}, false},
        {"nose up 85 degrees", {-85.0f, 0.0f, 0.0f}, true},
    };
    Engine engine;
    Transform& car = engine.scene().createObject("car").transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        car.setRotation(Quaternion::euler(c.euler.x, c.euler.y, c.euler.z));
        EXPECT_EQ(ESCheckFlip::IsFlipped(car), c.flipped);
    }
}

// The flipped time adds up and is never reset; the car goes only with the player beyond 100 m.
TEST(ESCheckFlip, RemovesACarAfterFiveFlippedSecondsWithThePlayerFarAway) {
    Engine engine;
    GameObject& bike = engine.scene().createObject("bike");
    bike.setTag("Player");
    GameObject& car = engine.scene().createObject("car");
    ESCheckFlip& check = car.addComponent<ESCheckFlip>();
    Ref<GameObject> alive(&car);
    auto frames = [&](float seconds) {
        // Rounded rather than cut off, because a quotient such as 3 / 0.02 in floats may land just
        // below the whole number and lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.runFrame(kFrame);
    };
    auto pose = [&](float roll, float playerDistance) {
        // The car stays at the origin, so the bike's z is the distance between them.
        car.transform().setRotation(Quaternion::euler(0.0f, 0.0f, roll));
        bike.transform().setPosition({0.0f, 0.0f, playerDistance});
    };
    pose(180.0f, 100.0f);  // on its roof, the player exactly 100 m away
    frames(3.0f);
    pose(0.0f, 300.0f);  // upright again for a while: the time is kept
    frames(4.0f);
    EXPECT_NEAR(check.mytime, 3.0f, 0.03f);
    pose(180.0f, 100.0f);
    frames(3.0f);
    // Stops the test here if the car is gone, since check would then refer to a destroyed
    // component. By now 3 s + 3 s = 6 s are flipped, and just the distance of exactly 100 m holds
    // the removal back.
    ASSERT_TRUE(alive);
    EXPECT_GT(check.mytime, 5.0f);
    pose(180.0f, 100.5f);
    frames(2.0f * kFrame);
    EXPECT_FALSE(alive);
}

// On a spawned car: tipped on its roof far from the player, it is removed after 5 s of flipped
// time, the active count drops by one, and its pool entry is refilled so spawning goes on.
TEST(ESCheckFlip, AFlippedCarLeavesThePoolCountAndItsEntryIsRefilled) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.createObject("bike").setTag("Player");
    GameObject& node = scene.createObject("Node");
    node.transform().setPosition({0.0f, 0.0f, -270.0f});
    node.addComponent<ESNodeManager>();
    GameObject& gateway = scene.createObject("gateway");
    // 300 m from the bike, which stands at the origin, so the distance condition is met from the
    // start.
    gateway.transform().setPosition({0.0f, 0.0f, -300.0f});
    gateway.addComponent<ESGateWaySpawnSetup>([&](ESGateWaySpawnSetup& g) { g.TargetNode = &node.transform(); });
    GameObject& holder = scene.createObject("templates");
    GameObject& templ = scene.createObject("car", &holder.transform());
    templ.addComponent<Rigidbody>([](Rigidbody& b) { b.setUseGravity(false); });
    templ.addComponent<ESVehicleAI>();
    templ.addComponent<ESCheckFlip>();
    holder.setActive(false);
    ESSpawnManager& spawner = scene.createObject("Traffic").addComponent<ESSpawnManager>([&](ESSpawnManager& s) {
        s.vehicles = {&templ.transform()};
        // Zero still gives a pool of one car, so entry 0 is the car under test.
        s.MaxAllowedVehicles = 0;
        s.SpawnStartTime = 1000.0f;  // attempts only when the test calls them
    });
    engine.runFrame(kFrame);
    spawner.ManageSpawnAI();
    ASSERT_EQ(spawner.numofvehActive, 1);
    // A copy of the Ref, because the pool entry itself is later filled with another car.
    Ref<GameObject> car = spawner.SpawnedVeh[0];
    car->transform().setRotation(Quaternion::euler(0.0f, 0.0f, 180.0f));
    // 245 frames, 4.9 s: just short of the limit. The 10 frames further down bring it to 5.1 s.
    for (int i = 0; i < static_cast<int>(4.9f / kFrame); ++i) engine.runFrame(kFrame);
    ASSERT_TRUE(car);
    EXPECT_EQ(spawner.numofvehActive, 1);
    for (int i = 0; i < static_cast<int>(0.2f / kFrame); ++i) engine.runFrame(kFrame);
    EXPECT_FALSE(car);
    EXPECT_EQ(spawner.numofvehActive, 0);

    // This attempt notes the loss and refills the entry; the active count is checked after the
    // next one.
    spawner.ManageSpawnAI();
    EXPECT_EQ(spawner.destroyedCars(), 1);
    ASSERT_EQ(spawner.SpawnedVeh.size(), 1u);
    EXPECT_TRUE(spawner.SpawnedVeh[0]);
    spawner.ManageSpawnAI();
    EXPECT_EQ(spawner.numofvehActive, 1);
}

}  // namespace
}  // namespace lanesplit
