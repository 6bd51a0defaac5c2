/*
 * Checks the traffic driver's rules one at a time: choosing nodes, cutting and restoring the speed
 * limit, braking, removal, and the wheel and body controls. The fixture gives each test a fresh
 * stage and car; the test writes the driver's fields, calls an operation directly and reads back
 * fields, torques, drag or velocity. Order counts, because the fields carry state between calls:
 * the trigger callbacks and Behaviour settle the braking flags, BrakeHold turns them into drag and
 * Brakemul, and AI brings the braking to the wheels. Tables that reuse one car therefore write the
 * fields they depend on again for each case. The restore timer advances by the length given to
 * frameDelta, not by real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "platform/outside/TrafficLightSignal.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Transform.h"
#include "traffic/TrafficStage.h"

namespace lanesplit::test {
namespace {

// A car at the origin heading +z that no physics step moves: each test sets its fields and calls
// the driver's operations one by one.
class DriverLogic : public ::testing::Test {
protected:
    // Runs before each test. No bike stands on the stage when begin() is called, so the
    // far-removal test hands the driver its player itself.
    void SetUp() override {
        car = stage.car({0.0f, 0.5f, 0.0f});
        ai = car.driver;
        stage.begin();
    }

    // A node with a NextNode far beyond it, so that it is neither an end nor a fork.
    Transform& plainNode(Vector3 position) {
        Transform& node = stage.node(position);
        TrafficStage::manager(node).NextNode = &stage.node(position + Vector3{0.0f, 0.0f, 500.0f});
        return node;
    }
    // A target at `degrees` to the right of the car's heading, `distance` metres away.
    static Vector3 offHeading(float degrees, float distance) {
        // Sine goes to x and cosine to z, since the heading is +z and right is +x: 30 degrees at
        // 40 m gives (20, 0.5, 34.6). The height of 0.5 is the car's own, which keeps the
        // direction level.
        const float radians = degrees * 3.14159265f / 180.0f;
        return {distance * std::sin(radians), 0.5f, distance * std::cos(radians)};
    }

    // Declared before the car, whose pointers lead to objects in this stage.
    TrafficStage stage;
    StagedCar car;
    ESVehicleAI* ai = nullptr;
};

// ---- Node following ---------------------------------------------------------------------------

TEST_F(DriverLogic, BranchDrawOddsOverManyDraws) {
    struct Case {
        const char* name;
        int branches;
        bool next;
        std::vector<double> shares;  // of each branch in order, then of NextNode
    };
    // The odds are those of a draw with one slot more than there are branches. Two branches make
    // three slots of 1/3; the extra one goes to NextNode, or to the last branch when there is
    // none, which then has 2/3.
    const Case cases[] = {
        {"two branches and a NextNode: one in three each", 2, true, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {"two branches, no NextNode: the last one two in three", 2, false, {1.0 / 3, 2.0 / 3, 0.0}},
        {"no branches: always the NextNode", 0, true, {1.0}},
    };
    constexpr int kDraws = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& fork = stage.node({0.0f, 0.5f, 30.0f});  // inside 50 m, outside the reach radius
        std::vector<Transform*> outcomes;
        for (int b = 0; b < c.branches; ++b) {
            Transform& branch = stage.node({-20.0f + 40.0f * b, 0.5f, 60.0f});
            TrafficStage::manager(fork).ConnectedNode.emplace_back(&branch);
            outcomes.push_back(&branch);
        }
        if (c.next) {
            Transform& next = stage.node({0.0f, 0.5f, 80.0f});
            TrafficStage::manager(fork).NextNode = &next;
            outcomes.push_back(&next);
        }
        std::map<Transform*, int> taken;
        for (int i = 0; i < kDraws; ++i) {
            // Set again for every draw, so that each one starts at the fork whatever the call
            // before did.
            ai->TargetNode = &fork;
            ai->CheckDist();
            // At 30 m the fork is near enough for a draw but not reached, so only NextTarget may
            // change; an advance here would spoil the count.
            ASSERT_EQ(ai->TargetNode.get(), &fork);
            ++taken[ai->NextTarget.get()];
            EXPECT_FALSE(ai->doRange);
        }
        // The outcomes were added in the order of the shares, branches first. In the case without
        // a NextNode there are two outcomes, and the third share is not read.
        for (std::size_t k = 0; k < outcomes.size(); ++k) {
            // For a share of 1/3 over 6000 draws the standard deviation is about 0.006, so the
            // tolerance is about four of them: wide enough for chance, narrow enough to tell 1/3
            // from 2/3.
            EXPECT_NEAR(taken[outcomes[k]] / double(kDraws), c.shares[k], 0.025) << "outcome " << k;
        }
    }
}

TEST_F(DriverLogic, ReachingRadiusAdvancesToTheNextNodeAndTheChainEndKeepsItsNode) {
    struct Case {
        const char* name;
        float distance;  // m from the car to the target node
        bool next;       // the target has a NextNode
        bool advances;
    };
    const Case cases[] = {
        {"just inside 20.5 m: next node in the same frame", 20.4f, true, true},
        {"just outside 20.5 m: keeps its node", 20.6f, true, false},
        {"end of the chain inside the radius: keeps its node", 10.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& target = stage.node({0.0f, 0.5f, c.distance});
        // Lies 100 m beyond the target, far outside the reach radius, so that a single call cannot
        // run on past it.
        Transform& next = stage.node({0.0f, 0.5f, c.distance + 100.0f});
        if (c.next) TrafficStage::manager(target).NextNode = &next;
        ai->TargetNode = &target;
        ai->CheckDist();
        EXPECT_EQ(ai->TargetNode.get(), c.advances ? &next : &target);
    }
}

TEST_F(DriverLogic, AReachedForkHandsOverTheDrawnBranch) {
    Transform& fork = stage.node({0.0f, 0.5f, 10.0f});
    Transform& branch = stage.node({30.0f, 0.5f, 40.0f});
    TrafficStage::manager(fork).ConnectedNode.emplace_back(&branch);
    // Stands in for a draw made on the way to the fork. The fork has no NextNode, so reaching it
    // has to use the branch.
    ai->NextTarget = &branch;
    ai->TargetNode = &fork;
    ai->CheckDist();
    EXPECT_EQ(ai->TargetNode.get(), &branch);
}

TEST_F(DriverLogic, EndOfChainRemovalWithinFiveMetres) {
    struct Case {
        const char* name;
        float distance;  // m
        bool smartDelete;
        bool next;
        bool removed;
    };
    // Removal needs three things together: a distance under 5 m, SmartDelect on, and a target
    // without a NextNode. The last three rows each break one of them.
    const Case cases[] = {
        {"4.9 m from the last node", 4.9f, true, false, true},
        {"5.1 m from the last node", 5.1f, true, false, false},
        {"SmartDelect off", 4.9f, false, false, false},
        {"a node with a NextNode is no end", 4.9f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& target = stage.node({0.0f, 0.5f, c.distance});
        if (c.next) TrafficStage::manager(target).NextNode = &stage.node({0.0f, 0.5f, 300.0f});
        // The first case switches the car off, so it is switched on again for each row.
        car.root->setActive(true);
        // The counter runs on over the cases, so only its difference is compared.
        const int before = ai->removalsAtEnd();
        ai->SmartDelect = c.smartDelete;
        ai->TargetNode = &target;
        ai->Behaviour();
        EXPECT_EQ(!car.root->activeSelf(), c.removed);
        EXPECT_EQ(ai->removalsAtEnd() - before, c.removed ? 1 : 0);
    }
}

// ---- Speed limits -----------------------------------------------------------------------------

TEST_F(DriverLogic, CautiousSpeedCuts) {
    struct Case {
        const char* name;
        float targetDegrees;  // target off the heading, to the right
        float nextDegrees;    // NextTarget off the heading; negative: none
        bool fork;            // the target node has branches
        float speed;          // currentspeed, driver unit
        bool increasedistcheck;
        bool cut;
    };
    // The rows that expect no cut each lack one condition: an angle large enough, a speed above
    // CautiosSpeed, or increasedistcheck being off. A speed of 15 equals CautiosSpeed, so the
    // comparison is strict.
    const Case cases[] = {
        {"target 30 degrees off, faster than CautiosSpeed", 30.0f, -1.0f, false, 40.0f, false, true},
        {"target 30 degrees off at CautiosSpeed", 30.0f, -1.0f, false, 15.0f, false, false},
        {"target 10 degrees off", 10.0f, -1.0f, false, 40.0f, false, false},
        {"target 30 degrees off, increasedistcheck", 30.0f, -1.0f, false, 40.0f, true, false},
        {"next target 60 degrees off", 0.0f, 60.0f, false, 40.0f, false, true},
        {"next target 60 degrees off, increasedistcheck", 0.0f, 60.0f, false, 40.0f, true, false},
        {"fork ahead", 0.0f, -1.0f, true, 40.0f, false, true},
        {"fork ahead at CautiosSpeed", 0.0f, -1.0f, true, 15.0f, false, false},
        {"fork ahead, increasedistcheck", 0.0f, -1.0f, true, 40.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case before: a limit already cut would hide a missing cut, and a NextTarget
        // left 60 degrees off would cause one in a row that expects none.
        ai->topspeed = ai->backuptopspeed;
        ai->SpeedClamped = false;
        ai->NextTarget = nullptr;
        Transform& target = plainNode(offHeading(c.targetDegrees, 40.0f));
        if (c.nextDegrees >= 0.0f) ai->NextTarget = &stage.node(offHeading(c.nextDegrees, 45.0f));
        if (c.fork) TrafficStage::manager(target).ConnectedNode.emplace_back(&stage.node({50.0f, 0.5f, 90.0f}));
        ai->TargetNode = &target;
        ai->currentspeed = c.speed;
        ai->increasedistcheck = c.increasedistcheck;
        // With frames this short the restore time of 1.5 s cannot gather over the table: even two
        // restore calls in each of the nine cases make only 0.36 s.
        stage.frameDelta(0.02f);
        ai->Behaviour();
        EXPECT_FLOAT_EQ(ai->topspeed, c.cut ? ai->CautiosSpeed : TrafficStage::kCruise);
        // The fork rule runs last: off a fork it ends an angle rule's clamp in the same pass.
        EXPECT_EQ(ai->SpeedClamped, c.cut && c.fork);
    }
}

TEST_F(DriverLogic, ACutLimitJumpsBackAfterOneAndAHalfSecondsOfRestoreCalls) {
    ai->TargetNode = &plainNode(offHeading(30.0f, 40.0f));
    ai->currentspeed = 40.0f;
    // 0.125 is a power of two, so the timer's sums are exact and it lands on 1.5 s precisely; a
    // step of 0.02 would leave the last frame to rounding.
    stage.frameDelta(0.125f);
    ai->Behaviour();
    ASSERT_FLOAT_EQ(ai->topspeed, ai->CautiosSpeed);

    // The cutting pass already restored twice (the fork rule ends the clamp, and the speed differs
    // from the cruising limit): 0.25 s. Straight on at 10, every later pass restores once, so 1.5 s
    // gathers in the 10th frame of 0.125 s.
    ai->TargetNode = &plainNode({0.0f, 0.5f, 40.0f});
    // Below CautiosSpeed, so that no later pass cuts the limit again.
    ai->currentspeed = 10.0f;
    // After nine frames the timer holds 0.25 + 9 x 0.125 = 1.375 s, still short of 1.5.
    for (int frame = 1; frame <= 9; ++frame) {
        ai->Behaviour();
        ASSERT_FLOAT_EQ(ai->topspeed, ai->CautiosSpeed) << "frame " << frame;
    }
    ai->Behaviour();
    EXPECT_FLOAT_EQ(ai->topspeed, TrafficStage::kCruise);
    EXPECT_FALSE(ai->SpeedClamped);
}

TEST_F(DriverLogic, ReturnTopseedKeepsItsTimerWhileTheLimitIsUpAndRestartsAfterARestore) {
    stage.frameDelta(0.125f);
    auto calls = [&](int n) {
        for (int i = 0; i < n; ++i) ai->ReturnTopseed();
    };
    // A limit of 0 differs from backuptopspeed, so there is something to restore and each call
    // adds 0.125 s.
    ai->topspeed = 0.0f;
    calls(8);  // 1.0 s gathered
    EXPECT_FLOAT_EQ(ai->topspeed, 0.0f);
    ai->topspeed = ai->backuptopspeed;
    calls(20);  // nothing to restore: the timer keeps its 1.0 s
    ai->topspeed = 0.0f;
    // Three calls bring the kept 1.0 s to 1.375 s. A timer cleared in between would hold only
    // 0.375 s and miss the restore one call later.
    calls(3);
    EXPECT_FLOAT_EQ(ai->topspeed, 0.0f);
    calls(1);  // 1.0 + 0.5 s
    EXPECT_FLOAT_EQ(ai->topspeed, TrafficStage::kCruise);
    ai->topspeed = 0.0f;
    // Eleven calls make 1.375 s and the twelfth 1.5 s. Had the restore not reset the timer, the
    // limit would have come back before the twelfth call.
    calls(11);  // the timer started again from 0
    EXPECT_FLOAT_EQ(ai->topspeed, 0.0f);
    calls(1);
    EXPECT_FLOAT_EQ(ai->topspeed, TrafficStage::kCruise);
}

// ---- Obstacles, hold and release --------------------------------------------------------------

TEST_F(DriverLogic, TheBikeInTheSensorStopsTheCarUntilItIsFarOrATriggerIsLeft) {
    // The two ways an obstacle is lost: by distance, noticed in Behaviour, or by onTriggerExit,
    // which drops it at once.
    enum class Release { BikeMovesAway, TriggerLeft };
    for (Release release : {Release::BikeMovesAway, Release::TriggerLeft}) {
        SCOPED_TRACE(release == Release::BikeMovesAway ? "bike beyond 20 m" : "a trigger volume left");
        GameObject& bike = stage.bike({0.0f, 0.0f, 8.0f});
        // The collider of a child, not of the bike's root, so the trigger rule has to look up to
        // the root to recognise the player.
        Collider& fairing = *bike.transform().getChild(0)->getComponent<Collider>();
        ai->topspeed = ai->backuptopspeed;
        ai->TargetNode = &plainNode({0.0f, 0.5f, 100.0f});
        // Below CautiosSpeed and with the target straight ahead, so that the only thing that
        // lowers the limit here is the bike.
        ai->currentspeed = 10.0f;
        stage.frameDelta(0.125f);

        ai->onTriggerEnter(fairing);
        EXPECT_TRUE(ai->TriggerObjectBraking);
        EXPECT_TRUE(ai->callsensor);
        EXPECT_EQ(ai->TriggerObject.get(), &fairing.transform());
        ai->BrakeHold();  // braking starts at the next brake hold, before Behaviour has looked
        EXPECT_FLOAT_EQ(car.body->drag(), 500.0f);
        EXPECT_FLOAT_EQ(ai->Brakemul, 1.0f);
        ai->Behaviour();
        EXPECT_FLOAT_EQ(ai->topspeed, 0.0f);
        // Marks that the limit has to be brought back later; it stays set until the restore below
        // has happened.
        EXPECT_TRUE(ai->forcereturnspeed);
        ai->AI();
        for (WheelCollider* wheel : car.front) EXPECT_FLOAT_EQ(wheel->brakeTorque, 50000.0f);
        for (WheelCollider* wheel : car.rear) EXPECT_FLOAT_EQ(wheel->brakeTorque, 50000.0f);

        if (release == Release::BikeMovesAway) {
            bike.transform().setPosition({0.0f, 0.0f, 19.0f});  // 19 m behind the sensor's owner: kept
            ai->Behaviour();
            EXPECT_TRUE(ai->TriggerObject);
            bike.transform().setPosition({0.0f, 0.0f, 21.0f});
            ai->Behaviour();  // dropped here, braking still on for this frame
            EXPECT_FALSE(ai->TriggerObject);
            EXPECT_TRUE(ai->TriggerObjectBraking);
        } else {
            ai->onTriggerExit(fairing);
            EXPECT_FALSE(ai->TriggerObject);
            EXPECT_FALSE(ai->callsensor);
        }
        // Braking outlasts its object until a Behaviour pass finds TriggerObject empty, which this
        // one does in both rounds.
        ai->Behaviour();
        EXPECT_FALSE(ai->TriggerObjectBraking);
        ai->BrakeHold();
        EXPECT_FLOAT_EQ(car.body->drag(), 0.0f);
        EXPECT_FLOAT_EQ(ai->Brakemul, 0.0f);
        EXPECT_FLOAT_EQ(ai->topspeed, 0.0f);  // the limit waits for the restore time
        // Twelve frames of 0.125 s make the whole 1.5 s of the restore time. The loop ends sooner
        // if earlier passes have already gathered part of it.
        for (int frame = 0; frame < 12 && ai->topspeed == 0.0f; ++frame) ai->Behaviour();
        EXPECT_FLOAT_EQ(ai->topspeed, TrafficStage::kCruise);
        EXPECT_FALSE(ai->forcereturnspeed);
        stage.scene().destroy(bike);
        // A frame of zero length follows the destroy, so that the next round starts without the
        // old bike and no simulated time passes.
        stage.engine.runFrame(0.0f);
    }
}

TEST_F(DriverLogic, TriggerRuleBrakesForTrafficAndThePlayerOnly) {
    struct Case {
        const char* name;
        const char* root;  // name of the entering collider's root
        const char* rootTag;
        const char* objectTag;  // tag of the entering collider's object
        bool child;             // the collider sits on a child of the root
        bool braking;           // still braking after the next Behaviour
    };
    // Two rules act in turn. onTriggerEnter judges the root, by the name AI or the tag Player;
    // Behaviour then judges the object itself and lets go of one tagged AIVehicle. The second row
    // passes the first rule and is dropped by the second, so it brakes only until the next pass.
    const Case cases[] = {
        {"another car's sensor under AI", "AI", "Untagged", "Untagged", true, true},
        {"another car's hull tagged AIVehicle under AI", "AI", "Untagged", "AIVehicle", true, false},
        {"a part of the player's bike", "Bike", "Player", "Untagged", true, true},
        {"a wall", "Wall", "Untagged", "Untagged", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = stage.scene().createObject(c.root);
        root.setTag(c.rootTag);
        // At 9 m, well inside the 20 m at which an obstacle is dropped, so that distance cannot be
        // what ends the braking.
        root.transform().setPosition({0.0f, 0.0f, 9.0f});
        GameObject& part = c.child ? stage.scene().createObject("Part", &root.transform()) : root;
        if (c.child) part.setTag(c.objectTag);
        Collider& collider = part.addComponent<BoxCollider>();
        ai->TriggerObjectBraking = false;
        ai->TriggerObject = nullptr;
        ai->callsensor = false;
        ai->TargetNode = &plainNode({0.0f, 0.5f, 100.0f});

        ai->onTriggerEnter(collider);
        // callsensor is set for whatever enters, even for the wall, which causes no braking.
        EXPECT_TRUE(ai->callsensor);
        const bool trafficOrPlayer = std::string(c.root) == "AI" || std::string(c.rootTag) == "Player";
        EXPECT_EQ(ai->TriggerObjectBraking, trafficOrPlayer);
        ai->Behaviour();
        EXPECT_EQ(ai->TriggerObjectBraking, c.braking);
        EXPECT_EQ(static_cast<bool>(ai->TriggerObject), c.braking);
        stage.scene().destroy(root);
        stage.engine.runFrame(0.0f);
    }
}

TEST_F(DriverLogic, HoldMirrorsStopAndLeavingATriggerReportsTheCarToItsLight) {
    TrafficLightSignal& light = stage.scene().createObject("Light").addComponent<TrafficLightSignal>();
    Collider& zone = stage.scene().createObject("Zone").addComponent<BoxCollider>();
    ai->TargetNode = &plainNode({0.0f, 0.5f, 100.0f});
    // Stop is the request; Behaviour copies it into Trafficlightbraking and takes the limit to 0.
    ai->Stop = true;
    ai->trafficlightctrl = &light;
    ai->Behaviour();
    EXPECT_TRUE(ai->Trafficlightbraking);
    EXPECT_FLOAT_EQ(ai->topspeed, 0.0f);
    ai->BrakeHold();
    EXPECT_FLOAT_EQ(car.body->drag(), 500.0f);
    ai->AI();
    EXPECT_FLOAT_EQ(car.brakeLight->intensity, 0.0f);  // a hold does not light the brake lights

    // The zone has nothing to do with the light: leaving this trigger is enough to report the car
    // in LastVeh, forget the light and lift Stop.
    ai->onTriggerExit(zone);
    EXPECT_EQ(light.LastVeh.get(), &car.root->transform());
    EXPECT_FALSE(ai->trafficlightctrl);
    EXPECT_FALSE(ai->Stop);
    EXPECT_FALSE(ai->callsensor);
    // Trafficlightbraking follows Stop only when Behaviour runs, so the flag needs this pass to
    // clear.
    ai->Behaviour();
    EXPECT_FALSE(ai->Trafficlightbraking);

    // Without a light named, leaving a trigger writes no light.
    light.LastVeh = nullptr;
    ai->onTriggerExit(zone);
    EXPECT_FALSE(light.LastVeh);
}

TEST_F(DriverLogic, CollisionWithThePlayerIgnoresTheHitPartAgainstTheBikesFirstCollider) {
    GameObject& bike = stage.bike({0.0f, 0.0f, 4.0f});
    Collider& frame = *bike.getComponent<Collider>();
    Collider& fairing = *bike.transform().getChild(0)->getComponent<Collider>();
    // A root tagged Player without a rigidbody, so the hit on its child has no body through which
    // a first collider could be found.
    GameObject& trailerRoot = stage.scene().createObject("Trailer");
    trailerRoot.setTag("Player");
    GameObject& hitch = stage.scene().createObject("Hitch", &trailerRoot.transform());
    Collider& hitchBox = hitch.addComponent<BoxCollider>();
    Collider& wall = stage.scene().createObject("Wall").addComponent<BoxCollider>();
    Physics& physics = stage.physics;

    struct Case {
        const char* name;
        Collider* hit;
        Collider* firstOfParty;  // the pair expected to be ignored afterwards, with `hit`; none: no pair
        int playerCollisions;
    };
    // With a body, the hit part is paired with the first collider of that party: the fairing with
    // the frame. Without one the hit part is paired with itself, as for the hitch. The wall does
    // not belong to a player and gets no pair.
    const Case cases[] = {
        {"the bike's fairing: ignored against the bike's frame", &fairing, &frame, 1},
        {"a static part under a root tagged Player: ignored against itself", &hitchBox, &hitchBox, 1},
        {"a wall: left to the physics engine", &wall, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = ai->collisionsWithPlayer();
        Collision collision;
        collision.collider = c.hit;
        // Null for the hitch and the wall, which have no rigidbody; the handler has to cope with
        // that.
        collision.rigidbody = c.hit->attachedRigidbody();
        ai->onCollisionEnter(collision);
        if (c.firstOfParty) {
            EXPECT_TRUE(physics.getIgnoreCollision(*c.hit, *c.firstOfParty));
        }
        EXPECT_EQ(ai->collisionsWithPlayer() - before, c.playerCollisions);
        // The car itself keeps colliding with whatever it hit.
        EXPECT_FALSE(physics.getIgnoreCollision(*car.hull, *c.hit));
    }
    EXPECT_FALSE(physics.getIgnoreCollision(wall, wall));
    // The frame was only the partner in a pair, so it must still collide with the car's hull.
    EXPECT_FALSE(physics.getIgnoreCollision(*car.hull, frame));
}

// ---- Controls ---------------------------------------------------------------------------------

TEST_F(DriverLogic, SteerAngleFollowsTheTargetsSideAndATargetAtTheCarSteersStraight) {
    struct Case {
        const char* name;
        Vector3 target;  // relative to the car
        float angle;     // expected targetangle, degrees
    };
    // The angle is 35 degrees times the sine of the target's bearing: 45 degrees to the right
    // gives 35 x 0.707 = 24.7, straight left gives -35. Straight behind has a sine of 0 as well
    // and steers straight. A target on the car has no direction and a length of zero, which must
    // give 0 and not a division by zero.
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.0f, 30.0f}, 0.0f},
        {"45 degrees right", {30.0f, 0.0f, 30.0f}, 35.0f * std::sqrt(0.5f)},
        {"straight left", {-30.0f, 0.0f, 0.0f}, -35.0f},
        {"straight behind", {0.0f, 0.0f, -30.0f}, 0.0f},
        {"at the car's own position", {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    stage.frameDelta(0.02f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from 12, which is no row's answer, so a value that was not written would show.
        for (WheelCollider* wheel : car.front) wheel->steerAngle = 12.0f;
        ai->targetangle = 12.0f;
        ai->TargetNode = &stage.node(car.position() + c.target);
        ai->ApplySteer();
        EXPECT_TRUE(std::isfinite(ai->targetangle));
        EXPECT_NEAR(ai->targetangle, c.angle, 1e-4f);
        ai->ApplySteer();  // the wheels take last step's angle (factor 0.02 x 100 clamps to 1)
        for (WheelCollider* wheel : car.front) EXPECT_NEAR(wheel->steerAngle, c.angle, 1e-4f);
    }
    // The whole control chain with the target on the car stays finite.
    car.body->setVelocity({0.0f, 0.0f, 5.0f});
    ai->AI();
    EXPECT_TRUE(car.body->velocity().isFinite());
    for (WheelCollider* wheel : car.front) EXPECT_TRUE(std::isfinite(wheel->steerAngle));
}

TEST_F(DriverLogic, SpeedCapCutsTheWholeVelocityInTheSameStep) {
    struct Case {
        const char* name;
        Vector3 velocity;  // m/s
        float topspeed;    // driver unit
        Vector3 expected;  // m/s
    };
    // The limit in m/s. By the ratio in the driving tests (15 units for 4.2 m/s) it is roughly 17
    // m/s, so the row at 10 m/s stays under it and those at 30 m/s go over.
    const float cap = 60.0f / ESVehicleAI::kSpeedUnit;
    const Case cases[] = {
        {"below the limit: untouched", {0.0f, 0.0f, 10.0f}, 60.0f, {0.0f, 0.0f, 10.0f}},
        {"above: cut to the limit", {0.0f, 0.0f, 30.0f}, 60.0f, {0.0f, 0.0f, cap}},
        {"the vertical part is cut too", {0.0f, -30.0f, 0.0f}, 60.0f, {0.0f, -cap, 0.0f}},
        {"limit 0: standstill", {3.0f, 0.0f, 4.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car.body->setVelocity(c.velocity);
        ai->topspeed = c.topspeed;
        ai->CarSpeed();
        // currentspeed keeps the speed measured before the cut: the row with limit 0 ends at a
        // standstill but still reports its 5 m/s, in driver units.
        EXPECT_NEAR(ai->currentspeed, c.velocity.magnitude() * ESVehicleAI::kSpeedUnit, 1e-3f);
        const Vector3 v = car.body->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
}

TEST_F(DriverLogic, EveryWheelGetsTheSameMotorTorqueUnlessTheMotorIsCut) {
    // The uncut round comes first, so the wheels hold a torque when the cut round starts; the cut
    // has to write 0 and not merely skip the wheels. BrakeHold sets returnmotor while it brakes.
    for (bool cut : {false, true}) {
        ai->returnmotor = cut;
        ai->Motor();
        for (WheelCollider* wheel : car.front)
            EXPECT_FLOAT_EQ(wheel->motorTorque, cut ? 0.0f : TrafficStage::kEngineTorque);
        for (WheelCollider* wheel : car.rear)
            EXPECT_FLOAT_EQ(wheel->motorTorque, cut ? 0.0f : TrafficStage::kEngineTorque);
    }
}

TEST_F(DriverLogic, YawBalanceTurnsTheVelocityOnlyWithAllWheelsDown) {
    // No physics step runs here, so contacts and normals are written by hand. One rear wheel in
    // the air is enough for the car not to count as grounded.
    auto grounded = [&](bool allDown) {
        for (WheelCollider* wheel : car.front) wheel->isGrounded = true;
        for (WheelCollider* wheel : car.rear) wheel->isGrounded = true;
        for (WheelCollider* wheel : car.front) wheel->groundHit.normal = Vector3::up();
        for (WheelCollider* wheel : car.rear) wheel->groundHit.normal = Vector3::up();
        if (!allDown) car.rear[1]->isGrounded = false;
    };
    auto headingOfVelocity = [&] {
        const Vector3 v = car.body->velocity();
        // x before z makes 0 the +z direction and right positive, the same sense as the body's
        // yaw.
        return std::atan2(v.x, v.z) * 180.0f / 3.14159265f;
    };
    grounded(true);
    ai->SteerBalance();  // yaw 0 becomes the last yaw

    car.root->transform().setRotation(Quaternion::euler(0.0f, 4.0f, 0.0f));
    car.body->setVelocity({0.0f, 0.0f, 10.0f});
    grounded(false);
    // This call must neither turn the velocity nor remember the yaw of 4. If it did remember it,
    // the turn below would be half of 8 - 4, 2 degrees instead of 4.
    ai->SteerBalance();
    EXPECT_NEAR(headingOfVelocity(), 0.0f, 1e-4f);

    // Back on four wheels at yaw 8: the turn is half of 8 - 0, the last yaw seen with all wheels down.
    car.root->transform().setRotation(Quaternion::euler(0.0f, 8.0f, 0.0f));
    grounded(true);
    ai->SteerBalance();
    EXPECT_NEAR(headingOfVelocity(), 4.0f, 1e-3f);
    EXPECT_NEAR(car.body->velocity().magnitude(), 10.0f, 1e-4f);

    // A jump of 10 degrees or more turns nothing.
    car.root->transform().setRotation(Quaternion::euler(0.0f, 20.0f, 0.0f));
    car.body->setVelocity({0.0f, 0.0f, 10.0f});
    // The last yaw is now 8, so the jump is 12 degrees.
    ai->SteerBalance();
    EXPECT_NEAR(headingOfVelocity(), 0.0f, 1e-4f);
}

TEST_F(DriverLogic, WheelModelsTakeTheWheelPoseOnlyWhenMoving) {
    const Vector3 pose{1.0f, 2.0f, 3.0f};
    for (WheelCollider* wheel : car.front) wheel->worldPosition = pose;
    for (WheelCollider* wheel : car.rear) wheel->worldPosition = pose;
    // 0.08 still counts as standing and 0.1 as moving, so the threshold is at 0.08 or just above
    // it.
    ai->currentspeed = 0.08f;
    ai->WheelAlignment();
    for (Transform* model : car.frontModels) EXPECT_NE(model->position(), pose);
    ai->currentspeed = 0.1f;
    ai->WheelAlignment();
    for (Transform* model : car.frontModels) EXPECT_EQ(model->position(), pose);
    for (Transform* model : car.rearModels) EXPECT_EQ(model->position(), pose);

    // A missing front model ends the placing: the rear models stay where they are.
    const Vector3 moved{5.0f, 5.0f, 5.0f};
    for (WheelCollider* wheel : car.front) wheel->worldPosition = moved;
    for (WheelCollider* wheel : car.rear) wheel->worldPosition = moved;
    // The second front model is removed, not the first: model 0 is still placed, which shows that
    // the placing ran up to the gap and stopped there.
    ai->frontwheelmeshes[1] = nullptr;
    ai->WheelAlignment();
    EXPECT_EQ(car.frontModels[0]->position(), moved);
    for (Transform* model : car.rearModels) EXPECT_EQ(model->position(), pose);
}

TEST_F(DriverLogic, BrakeLightsFadeInOnlyForObstacleBraking) {
    ai->TargetNode = &plainNode({0.0f, 0.5f, 100.0f});
    ai->TriggerObjectBraking = true;
    ai->AI();
    // Each call moves the intensity a tenth of the way to its goal of 0.8, so the first gives
    // 0.08. After 61 calls it is 0.8 x (1 - 0.9^61), about 0.799. With the braking over, the goal
    // is 0, and one call leaves nine tenths, about 0.72.
    EXPECT_NEAR(car.brakeLight->intensity, 0.08f, 1e-6f);
    for (int i = 0; i < 60; ++i) ai->AI();
    EXPECT_NEAR(car.brakeLight->intensity, 0.8f, 0.002f);
    ai->TriggerObjectBraking = false;
    ai->AI();
    EXPECT_NEAR(car.brakeLight->intensity, 0.72f, 0.002f);

    // Emptied first, so that the two lines counted below can only come from the two direct calls.
    stage.engine.log().clear();
    ai->BrakeLights(0.5f);
    ai->BrakeLights(0.05f);
    ASSERT_EQ(stage.engine.log().lines().size(), 2u);
    EXPECT_EQ(stage.engine.log().lines()[0].text, "DEBE FRENAR");
    EXPECT_EQ(stage.engine.log().lines()[1].text, "NO DEBE FRENAR");
}

TEST_F(DriverLogic, BrakeHoldFromTheFlags) {
    struct Case {
        const char* name;
        bool light, trigger, angle, stop;
        float topspeed;
        bool braking;
        bool forceReturn;  // afterwards
    };
    // One flag is enough to brake, whichever of the four it is. A limit of 0 without a flag does
    // not brake; it asks for the limit to be brought back, by setting forcereturnspeed. With a
    // flag set, as in the obstacle and hold rows, a limit of 0 asks for nothing yet.
    const Case cases[] = {
        {"free", false, false, false, false, 60.0f, false, false},
        {"traffic light braking", true, false, false, false, 60.0f, true, false},
        {"obstacle braking", false, true, false, false, 0.0f, true, false},
        {"outside braking", false, false, true, false, 60.0f, true, false},
        {"hold", false, false, false, true, 0.0f, true, false},
        {"free with the limit at 0: a release is pending", false, false, false, false, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->Trafficlightbraking = c.light;
        ai->TriggerObjectBraking = c.trigger;
        ai->AngleBraking = c.angle;
        ai->Stop = c.stop;
        ai->topspeed = c.topspeed;
        ai->forcereturnspeed = false;
        // Starts as true, so that the free rows prove that BrakeHold switches the motor back on.
        ai->returnmotor = true;
        ai->BrakeHold();
        EXPECT_FLOAT_EQ(car.body->drag(), c.braking ? 500.0f : 0.0f);
        EXPECT_FLOAT_EQ(ai->Brakemul, c.braking ? 1.0f : 0.0f);
        EXPECT_EQ(ai->returnmotor, c.braking);
        EXPECT_EQ(ai->forcereturnspeed, c.forceReturn);
    }
}

TEST_F(DriverLogic, FarRemovalBeyondSpawnDistance) {
    GameObject& bike = stage.bike({0.0f, 0.0f, 0.0f});
    ai->player = &bike.transform();
    struct Case {
        const char* name;
        float distance;  // m from the player
        bool removed;
    };
    // The comparison is strict: 1000 m keeps the car, half a metre more removes it.
    const Case cases[] = {{"exactly SpawnDistance", 1000.0f, false}, {"beyond it", 1000.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car.root->setActive(true);
        // The height is 0 here, not the stage's 0.5, so that the distance is exactly z. At 0.5 the
        // first row would measure slightly over 1000 m and lose its car.
        car.root->transform().setPosition({0.0f, 0.0f, c.distance});
        const int before = ai->removalsFar();
        ai->RegulateAI();
        EXPECT_EQ(!car.root->activeSelf(), c.removed);
        EXPECT_EQ(ai->removalsFar() - before, c.removed ? 1 : 0);
    }
    // Without a player nothing is measured.
    car.root->setActive(true);
    // The car still stands 1000.5 m out, where the last row removed it, so it stays only because
    // there is no player to measure from.
    ai->player = nullptr;
    ai->RegulateAI();
    EXPECT_TRUE(car.root->activeSelf());
}

}  // namespace
}  // namespace lanesplit::test
