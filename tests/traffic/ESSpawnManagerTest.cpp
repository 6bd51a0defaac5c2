/*
 * Checks that the traffic pool, its gateways and the cars' own removal agree on which cars are in
 * play, on a small staged scene. The spawner tests build a SpawnStage, add a spawner with a chosen
 * limit and call ManageSpawnAI by hand. They share two pieces of state: the pool SpawnedVeh, where
 * an idle car is a switched-off object, and the counter numofvehActive, which is compared with the
 * cars that are really on. Where a spawn is expected, a frame runs before the first attempt. The
 * gateway tests call the gateway's own callbacks directly and read CanSpawn afterwards.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/outside/RaceDirector.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s

// A player at the origin facing +z, one node and one gateway, and a car template (a body that
// floats, with a driver) under a switched-off holder.
struct SpawnStage {
    // Has to stay the first member: members are initialised in the order of their declaration, and
    // the references below bind to objects created in its scene.
    Engine engine;
    GameObject& player;
    GameObject& node;
    GameObject& gateway;
    GameObject& templ;

    // The default gateway stands 300 m behind the player, under the 700 m of the refusal test and
    // well past the 50 m at which a gateway blocks itself.
    explicit SpawnStage(Vector3 gatewayAt = {0.0f, 0.0f, -300.0f})
        : player(engine.scene().createObject("bike")),
          node(engine.scene().createObject("Node")),
          gateway(engine.scene().createObject("gateway")),
          templ(buildTemplate(engine)) {
        player.setTag("Player");
        // The node lies 30 m from the gateway towards +z, so a car that faces its node on spawning
        // must face +z too.
        node.transform().setPosition(gatewayAt + Vector3{0.0f, 0.0f, 30.0f});
        node.addComponent<ESNodeManager>();
        gateway.transform().setPosition(gatewayAt);
        gateway.addComponent<ESGateWaySpawnSetup>([&](ESGateWaySpawnSetup& g) { g.TargetNode = &node.transform(); });
    }

    // Static because it runs from the initialiser list, while the stage is still under
    // construction; the engine is all it needs.
    static GameObject& buildTemplate(Engine& engine) {
        GameObject& holder = engine.scene().createObject("templates");
        GameObject& car = engine.scene().createObject("car", &holder.transform());
        car.addComponent<Rigidbody>([](Rigidbody& b) { b.setUseGravity(false); });
        car.addComponent<ESVehicleAI>([](ESVehicleAI& ai) { ai.topspeed = 100.0f; });
        holder.setActive(false);
        return car;
    }

    // The pool is filled while the component is being added: tests read numofveh straight after
    // this call, with no frame in between. The template and the limit are therefore set in the
    // callback, as values written later would come too late for the pool.
    ESSpawnManager& spawner(int maxAllowed) {
        return engine.scene().createObject("Traffic").addComponent<ESSpawnManager>([&](ESSpawnManager& s) {
            s.vehicles = {&templ.transform()};
            s.MaxAllowedVehicles = maxAllowed;
        });
    }
    ESGateWaySpawnSetup& gate() { return *gateway.getComponent<ESGateWaySpawnSetup>(); }
    // Counts from the objects' own flags, independently of numofvehActive, so that the two can be
    // compared. An empty entry is skipped before its flag is read.
    int activeCars(const ESSpawnManager& s) const {
        int n = 0;
        for (const Ref<GameObject>& car : s.SpawnedVeh) n += car && car->activeSelf() ? 1 : 0;
        return n;
    }
};

// The pool size is the limit plus one, but not below zero: 10 gives 11 cars, 0 gives 1, and both
// -1 and -5 give none.
TEST(ESSpawnManager, PoolHoldsOneMoreThanTheLimitUnderAI) {
    struct Case {
        int maxAllowed;
        int pool;
    } cases[] = {{10, 11}, {0, 1}, {-1, 0}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxAllowed);
        SpawnStage stage;
        ESSpawnManager& s = stage.spawner(c.maxAllowed);
        EXPECT_EQ(s.numofveh, c.pool);
        ASSERT_EQ(static_cast<int>(s.SpawnedVeh.size()), c.pool);
        for (const Ref<GameObject>& car : s.SpawnedVeh) {
            EXPECT_FALSE(car->activeSelf());
            // The parent's name carries meaning: the driver's trigger rule, tested in
            // ESVehicleAITest.cpp, brakes for colliders whose root is called AI.
            EXPECT_EQ(car->transform().parent()->gameObject().name(), "AI");
        }
        // Raising the limit later does not grow the pool.
        s.MaxAllowedVehicles = c.maxAllowed + 5;
        stage.engine.runFrame(kStep);
        EXPECT_EQ(static_cast<int>(s.SpawnedVeh.size()), c.pool);
    }
}

TEST(ESSpawnManager, AnEmptyPoolMakesNoAttempt) {
    SpawnStage stage;
    ESSpawnManager& s = stage.spawner(-1);
    for (int i = 0; i < 20; ++i) s.ManageSpawnAI();
    EXPECT_EQ(s.numofvehActive, 0);
}

// A limit of 0 makes a pool of one, so the spawned car can only be SpawnedVeh[0], and the first
// attempt has to succeed.
TEST(ESSpawnManager, SpawnsAtAFreeGatewayNearThePlayerFacingItsNode) {
    SpawnStage stage;
    ESSpawnManager& s = stage.spawner(0);
    stage.engine.runFrame(kStep);
    s.ManageSpawnAI();
    ASSERT_EQ(stage.activeCars(s), 1);
    EXPECT_EQ(s.numofvehActive, 1);
    const GameObject& car = *s.SpawnedVeh[0];
    EXPECT_LT(Vector3::distance(car.transform().position(), stage.gateway.transform().position()), 1e-3f);
    // A dot product above 0.999 allows about 2.5 degrees between the car's heading and +z.
    EXPECT_GT(Vector3::dot(car.transform().forward(), Vector3::forward()), 0.999f);
    const ESVehicleAI& ai = *car.getComponent<ESVehicleAI>();
    EXPECT_EQ(ai.TargetNode.get(), &stage.node.transform());
    EXPECT_EQ(ai.topspeed, 100.0f);
}

TEST(ESSpawnManager, RefusedAttemptsSpawnNothing) {
    struct Case {
        const char* what;
        Vector3 gatewayAt;
        bool gatewayBlocked;
    } cases[] = {
        {"no gateway within 700 m", {0.0f, 0.0f, -701.0f}, false},
        {"the only gateway refuses", {0.0f, 0.0f, -300.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnStage stage(c.gatewayAt);
        ESSpawnManager& s = stage.spawner(3);
        stage.engine.runFrame(kStep);
        for (int i = 0; i < 20; ++i) {
            // Cleared before each attempt, so that none of them can find the flag set again by the
            // one before. At 300 m the distance would allow a spawn, which leaves the flag as the
            // reason for the refusal.
            if (c.gatewayBlocked) stage.gate().CanSpawn = false;
            s.ManageSpawnAI();
        }
        EXPECT_EQ(stage.activeCars(s), 0);
        EXPECT_EQ(s.numofvehActive, 0);
    }
}

// Cars that leave play any way but the far removal (the end of a chain, another component
// switching them off or destroying them) no longer count, so spawning goes on.
TEST(ESSpawnManager, TheActiveCountFollowsTheCarsWhateverRemovesThem) {
    SpawnStage stage;
    ESSpawnManager& s = stage.spawner(1);
    stage.engine.runFrame(kStep);
    int spawned = 0;
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < 10; ++i) s.ManageSpawnAI();
        stage.engine.runFrame(kStep);
        ASSERT_EQ(s.numofvehActive, stage.activeCars(s));
        spawned += stage.activeCars(s);
        for (const Ref<GameObject>& car : s.SpawnedVeh) {
            // Switched off directly on the object, without telling the spawner, which must notice
            // by itself.
            if (car && car->activeSelf()) car->setActive(false);
        }
        stage.engine.runFrame(kStep);
        ASSERT_EQ(s.numofvehActive, 0);
    }
    // The limit of 1 gives a pool of two. With two cars a round at most, a sum above 30 over 30
    // rounds means that both were out together in some rounds.
    EXPECT_GT(spawned, 30);
    s.ManageSpawnAI();
    stage.engine.scene().destroy(*s.SpawnedVeh[0]);
    stage.engine.scene().destroy(*s.SpawnedVeh[1]);
    stage.engine.runFrame(kStep);
    EXPECT_EQ(s.numofvehActive, 0);
    // Destroyed cars' entries get fresh idle cars: the pool keeps its size and spawning goes on.
    for (int i = 0; i < 10; ++i) s.ManageSpawnAI();
    EXPECT_EQ(s.destroyedCars(), 2);
    EXPECT_EQ(s.numofveh, 2);
    for (const Ref<GameObject>& car : s.SpawnedVeh) EXPECT_TRUE(car);
    EXPECT_GT(s.numofvehActive, 0);
    EXPECT_EQ(s.numofvehActive, stage.activeCars(s));
}

TEST(ESSpawnManager, ACarExactlyAtSpawnDistanceStaysOneBeyondLeaves) {
    SpawnStage stage;
    ESSpawnManager& s = stage.spawner(0);
    stage.engine.runFrame(kStep);
    s.ManageSpawnAI();
    GameObject& car = *s.SpawnedVeh[0];
    // A frame passes with the car switched on before RegulateAI is called. The distance is
    // measured to the driver's player, and a driver without one removes nothing.
    stage.engine.runFrame(kStep);
    ESVehicleAI& ai = *car.getComponent<ESVehicleAI>();
    ai.SpawnDistance = 500.0f;
    car.transform().setPosition({0.0f, 0.0f, -500.0f});
    ai.RegulateAI();
    EXPECT_TRUE(car.activeSelf());
    EXPECT_EQ(s.numofvehActive, 1);
    // The comparison is strict: 500 m from the player at the origin keeps the car, 0.1 m more
    // switches it off.
    car.transform().setPosition({0.0f, 0.0f, -500.1f});
    ai.RegulateAI();
    stage.engine.runFrame(kStep);
    EXPECT_FALSE(car.activeSelf());
    EXPECT_EQ(s.numofvehActive, 0);
}

TEST(RaceDirector, SwitchesTheTrafficOnAndSetsItsLimitAtItsStart) {
    SpawnStage stage;
    GameObject& traffic = stage.engine.scene().createObject("Traffic");
    // Switched off before the component is added, which delays the building of the pool until the
    // director switches the object on. The order shows in the result: a limit of 4 at that moment
    // gives 5 cars, while setting the director's 2 first would give 3.
    traffic.setActive(false);
    traffic.addComponent<ESSpawnManager>([&](ESSpawnManager& s) {
        s.vehicles = {&stage.templ.transform()};
        s.MaxAllowedVehicles = 4;
    });
    stage.engine.scene().createObject("director").addComponent<RaceDirector>([&](RaceDirector& d) {
        d.TrafficManager = &traffic;
        d.maxVehicles = 2;
    });
    stage.engine.runFrame(kStep);
    EXPECT_TRUE(traffic.activeSelf());
    const ESSpawnManager& s = *traffic.getComponent<ESSpawnManager>();
    EXPECT_EQ(s.numofveh, 5);  // built with the scene's value as the object came on
    EXPECT_EQ(s.MaxAllowedVehicles, 2);
}

TEST(ESGateWaySpawnSetup, RefusesNearThePlayerAndWhileOccupied) {
    SpawnStage stage({0.0f, 0.0f, 100.0f});
    stage.spawner(0);
    stage.engine.runFrame(kStep);
    ESGateWaySpawnSetup& g = stage.gate();
    GameObject& other = stage.engine.scene().createObject("passer-by");
    Collider& collider = other.addComponent<BoxCollider>();
    // One sequence, not separate cases: each step starts from the flag the previous one left.
    struct Step {
        const char* what;
        float playerZ;  // m; the gateway stands at z = 100
        int trigger;    // 0 none, 1 enter, 2 stay, 3 exit
        bool canSpawn;
    } steps[] = {
        {"player 51 m away", 49.0f, 0, true},
        {"player 49 m away blocks", 51.0f, 0, false},
        {"stays blocked while near", 60.0f, 0, false},
        {"an exit while near keeps it blocked", 60.0f, 3, false},
        {"freed once the player is beyond 50 m", 40.0f, 0, true},
        {"a car entering blocks", 40.0f, 1, false},
        {"staying blocks", 40.0f, 2, false},
        {"leaving with the player far frees", 40.0f, 3, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        stage.player.transform().setPosition({0.0f, 0.0f, step.playerZ});
        // The distance check runs before the trigger callback, so a step's trigger has the last
        // word on the flag.
        g.fixedUpdate();
        if (step.trigger == 1) g.onTriggerEnter(collider);
        if (step.trigger == 2) g.onTriggerStay(collider);
        if (step.trigger == 3) g.onTriggerExit(collider);
        EXPECT_EQ(g.CanSpawn, step.canSpawn);
    }
    // The exit frees the gateway but leaves obj on the last collider's object.
    EXPECT_EQ(g.obj.get(), &other.transform());
}

// Both distances are beyond the 50 m of the nearness rule, so the refusal at 150 m comes from the
// recheck in CallSpawn; its range ends somewhere between 150 and 250 m.
TEST(ESGateWaySpawnSetup, ViewConeRecheck) {
    struct Case {
        float ahead;  // m straight ahead of the player
        bool canSpawn;
    } cases[] = {{150.0f, false}, {250.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        SpawnStage stage({0.0f, 0.0f, c.ahead});
        stage.spawner(0);
        stage.engine.runFrame(kStep);
        stage.gate().CallSpawn();
        EXPECT_EQ(stage.gate().CanSpawn, c.canSpawn);
    }
}

TEST(ESGateWaySpawnSetup, RemoveCommandClearsTheTargetUnlessAddIsSet) {
    SpawnStage stage;
    ESGateWaySpawnSetup& g = stage.gate();
    g.add = true;
    g.remove = true;
    // With both flags set, add wins and the target stays. Once add is off, the next pass clears
    // the target and resets remove, so the command acts once.
    g.onDrawGizmos();
    EXPECT_TRUE(g.TargetNode);
    g.add = false;
    g.onDrawGizmos();
    EXPECT_FALSE(g.TargetNode);
    EXPECT_FALSE(g.remove);
}

}  // namespace
}  // namespace lanesplit
