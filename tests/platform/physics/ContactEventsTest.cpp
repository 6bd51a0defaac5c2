#include <gtest/gtest.h>

#include <cmath>

#include "EventLog.h"
#include "PhysicsScene.h"
#include "platform/physics/SphereCollider.h"

namespace lanesplit::test {
namespace {

using Events = std::vector<std::string>;

// A static trigger volume with a ball falling into (or through) it.
struct TriggerVolume {
    TriggerVolume() {
        GameObject& volume = world.scene().createObject("Volume");
        volume.transform().setPosition(Vector3(0.0f, 5.0f, 0.0f));
        trigger = &volume.addComponent<BoxCollider>([](BoxCollider& c) {
            c.setSize(Vector3(4.0f, 2.0f, 4.0f));
            c.setIsTrigger(true);
        });
        volumeLog = &volume.addComponent<EventLog>();
        ball = &world.scene().createObject("Ball");
        ball->transform().setPosition(Vector3(0.0f, 8.0f, 0.0f));
        ball->addComponent<SphereCollider>([](SphereCollider& c) { c.setRadius(0.25f); });
        ballBody = &ball->addComponent<Rigidbody>();
        ballLog = &ball->addComponent<EventLog>();
    }
    PhysicsScene world;
    BoxCollider* trigger = nullptr;
    EventLog* volumeLog = nullptr;
    GameObject* ball = nullptr;
    Rigidbody* ballBody = nullptr;
    EventLog* ballLog = nullptr;
};

TEST(TriggerEvents, BodyPassingThroughEntersStaysAndExits) {
    TriggerVolume scene;
    scene.world.seconds(2.0f);
    EXPECT_LT(scene.ball->transform().position().y, 3.0f);  // no contact response: it fell through
    EXPECT_EQ(scene.volumeLog->folded(), (Events{"triggerEnter Ball", "triggerStay Ball", "triggerExit Ball"}));
    EXPECT_EQ(scene.ballLog->folded(), (Events{"triggerEnter Volume", "triggerStay Volume", "triggerExit Volume"}));
    // One event per step: the ball spends several steps inside.
    EXPECT_EQ(scene.volumeLog->count("triggerEnter Ball"), 1);
    EXPECT_GE(scene.volumeLog->count("triggerStay Ball"), 5);
    EXPECT_EQ(scene.volumeLog->count("triggerStay Ball"), scene.ballLog->count("triggerStay Volume"));
}

// Ways the ball can leave the simulation while inside: each ends the overlap with an exit.
TEST(TriggerEvents, BodyLeavingTheSimulationInsideSendsExit) {
    enum class Leave { Destroy, Deactivate, DisableCollider, DisableTrigger };
    for (Leave leave : {Leave::Destroy, Leave::Deactivate, Leave::DisableCollider, Leave::DisableTrigger}) {
        SCOPED_TRACE(static_cast<int>(leave));
        TriggerVolume fresh;
        fresh.ballBody->setIsKinematic(true);
        fresh.ball->transform().setPosition(Vector3(0.0f, 5.0f, 0.0f));
        fresh.world.steps(3);
        ASSERT_EQ(fresh.volumeLog->folded(), (Events{"triggerEnter Ball", "triggerStay Ball"}));
        switch (leave) {
            case Leave::Destroy:
                fresh.world.scene().destroy(*fresh.ball);
                break;
            case Leave::Deactivate:
                fresh.ball->setActive(false);
                break;
            case Leave::DisableCollider:
                fresh.ball->getComponent<SphereCollider>()->setEnabled(false);
                break;
            case Leave::DisableTrigger:
                fresh.trigger->setEnabled(false);
                break;
        }
        fresh.world.steps(3);
        EXPECT_EQ(fresh.volumeLog->folded().back(), "triggerExit Ball");
        EXPECT_EQ(fresh.volumeLog->count("triggerExit Ball"), 1);
    }
}

// A car's sensor: a trigger on a child of the car's body, reaching out beside the car and sweeping
// over a static post as the car passes it. The sensor's object and the car's root both hear it;
// the car itself never touches the post.
TEST(TriggerEvents, SensorOnAMovingBodyMeetsAStaticObstacle) {
    PhysicsScene world;
    GameObject& car = world.scene().createObject("Car");
    car.transform().setPosition(Vector3(0.0f, 1.0f, 0.0f));
    car.addComponent<BoxCollider>();
    Rigidbody& body = car.addComponent<Rigidbody>([](Rigidbody& b) {
        b.setUseGravity(false);
        b.setVelocity(Vector3(0.0f, 0.0f, 5.0f));
    });
    EventLog& carLog = car.addComponent<EventLog>();
    GameObject& sensor = world.scene().createObject("Sensor", &car.transform());
    sensor.transform().setLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
    sensor.addComponent<BoxCollider>([](BoxCollider& c) { c.setIsTrigger(true); });
    EventLog& sensorLog = sensor.addComponent<EventLog>();
    GameObject& post = world.staticBox("Post", Vector3(2.0f, 1.0f, 5.0f), Vector3(0.2f, 2.0f, 0.2f));
    EventLog& postLog = post.addComponent<EventLog>();
    world.seconds(0.5f);
    EXPECT_TRUE(sensorLog.events.empty());
    world.seconds(2.0f);
    EXPECT_EQ(sensorLog.folded(), (Events{"triggerEnter Post", "triggerStay Post", "triggerExit Post"}));
    EXPECT_EQ(carLog.folded(), (Events{"triggerEnter Post", "triggerStay Post", "triggerExit Post"}));
    EXPECT_EQ(postLog.folded(), (Events{"triggerEnter Sensor", "triggerStay Sensor", "triggerExit Sensor"}));
    EXPECT_NEAR(body.velocity().z, 5.0f, 1e-4f);
}

// A trigger that turns solid while something is inside it, switched from its own handlers.
class SolidWhileOccupied : public ComponentOf<SolidWhileOccupied> {
public:
    void onTriggerEnter(Collider&) override { getComponent<BoxCollider>()->setIsTrigger(false); }
};

TEST(TriggerEvents, TriggerTurnedSolidInItsHandlerHoldsTheBody) {
    PhysicsScene world;
    GameObject& gate = world.staticBox("Gate", Vector3(0.0f, 1.0f, 0.0f), Vector3(4.0f, 0.5f, 4.0f));
    gate.getComponent<BoxCollider>()->setIsTrigger(true);
    gate.addComponent<SolidWhileOccupied>();
    EventLog& gateLog = gate.addComponent<EventLog>();
    GameObject& box = world.box("Box", Vector3(0.0f, 3.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f), 1.0f);
    world.seconds(2.0f);
    EXPECT_FALSE(gate.getComponent<BoxCollider>()->isTrigger());
    // Caught on entry, it is pushed out on top and rests there.
    EXPECT_NEAR(box.transform().position().y, 1.5f, 0.02f);
    EXPECT_EQ(gateLog.count("triggerEnter Box"), 1);
    EXPECT_EQ(gateLog.folded().back(), "collisionStay Box");
}

// A box dropped on the ground, left to rest, then lifted away.
TEST(CollisionEvents, LandRestAndLiftGiveBeginStayEnd) {
    PhysicsScene world;
    GameObject& ground = world.ground();
    EventLog& groundLog = ground.addComponent<EventLog>();
    GameObject& box = world.box("Box", Vector3(0.0f, 2.5f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 5.0f);
    EventLog& boxLog = box.addComponent<EventLog>();
    world.seconds(2.0f);
    ASSERT_EQ(boxLog.folded(), (Events{"collisionEnter Ground", "collisionStay Ground"}));
    EXPECT_EQ(groundLog.folded(), (Events{"collisionEnter Box", "collisionStay Box"}));

    // The impact: a 2 m fall is about 6.3 m/s; contacts on the box's bottom face, normal up.
    const Collision& impact = boxLog.collisions.front();
    EXPECT_NEAR(impact.relativeVelocity.magnitude(), std::sqrt(2.0f * 9.81f * 2.0f), 0.4f);
    EXPECT_LT(impact.relativeVelocity.y, 0.0f);
    ASSERT_FALSE(impact.contacts.empty());
    for (const ContactPoint& contact : impact.contacts) {
        EXPECT_NEAR(contact.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(contact.point.y, 0.0f, 0.05f);
        EXPECT_EQ(contact.otherCollider.get(), ground.getComponent<Collider>());
    }
    EXPECT_EQ(impact.rigidbody.get(), nullptr);  // the ground is static
    const Collision& seenByGround = groundLog.collisions.front();
    EXPECT_EQ(seenByGround.rigidbody.get(), box.getComponent<Rigidbody>());
    EXPECT_NEAR(seenByGround.contacts.front().normal.y, -1.0f, 1e-3f);

    // Resting: one stay per step for the single pair, however many points Bullet keeps.
    const int before = boxLog.count("collisionStay Ground");
    world.steps(10);
    EXPECT_EQ(boxLog.count("collisionStay Ground"), before + 10);

    box.getComponent<Rigidbody>()->setVelocity(Vector3(0.0f, 8.0f, 0.0f));
    world.seconds(0.5f);
    EXPECT_EQ(boxLog.folded().back(), "collisionExit Ground");
    EXPECT_EQ(groundLog.folded().back(), "collisionExit Box");
}

// Takes another collider out of the simulation from inside its own collision handler, once it
// has rested for a few steps.
class TakeOutOnStay : public ComponentOf<TakeOutOnStay> {
public:
    Collider* target = nullptr;
    int after = 3;  // stays before it acts
    void onCollisionStay(const Collision&) override {
        if (target && --after == 0) target->setEnabled(false);
    }
};

// Ends told from inside a handler reach both parties once, and nothing of that pair follows;
// the other pairs go on.
TEST(CollisionEvents, ColliderTakenOutInAHandlerEndsItsPairOnce) {
    for (bool firstActs : {true, false}) {
        SCOPED_TRACE(firstActs);
        PhysicsScene world;
        GameObject& ground = world.ground();
        EventLog& groundLog = ground.addComponent<EventLog>();
        GameObject& a = world.box("A", Vector3(-2.0f, 0.6f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 5.0f);
        GameObject& b = world.box("B", Vector3(2.0f, 0.6f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 5.0f);
        EventLog& logA = a.addComponent<EventLog>();
        EventLog& logB = b.addComponent<EventLog>();
        GameObject& actor = firstActs ? a : b;
        GameObject& taken = firstActs ? b : a;
        EventLog& takenLog = firstActs ? logB : logA;
        EventLog& keptLog = firstActs ? logA : logB;
        actor.addComponent<TakeOutOnStay>([&](TakeOutOnStay& t) { t.target = taken.getComponent<Collider>(); });
        world.steps(20);
        const std::string takenName = taken.name();
        EXPECT_EQ(takenLog.folded(), (Events{"collisionEnter Ground", "collisionStay Ground", "collisionExit Ground"}));
        EXPECT_EQ(groundLog.count("collisionExit " + takenName), 1);
        EXPECT_EQ(groundLog.count("collisionEnter " + takenName), 1);
        // The ground's last word on the taken box is its end; the kept box still rests.
        int lastTaken = -1, lastExit = -1;
        for (int i = 0; i < static_cast<int>(groundLog.events.size()); ++i) {
            if (groundLog.events[i].find(takenName) != std::string::npos) lastTaken = i;
            if (groundLog.events[i] == "collisionExit " + takenName) lastExit = i;
        }
        EXPECT_EQ(lastTaken, lastExit);
        EXPECT_EQ(keptLog.folded(), (Events{"collisionEnter Ground", "collisionStay Ground"}));
        EXPECT_EQ(groundLog.events.back(), "collisionStay " + actor.name());
        // An end carries no contacts.
        ASSERT_FALSE(takenLog.collisions.empty());
        EXPECT_TRUE(takenLog.collisions.back().contacts.empty());
    }
}

// A collider's events also reach the object of the body it moves with.
TEST(CollisionEvents, ChildColliderEventsReachItsBodyObject) {
    PhysicsScene world;
    world.ground();
    GameObject& car = world.scene().createObject("Car");
    car.transform().setPosition(Vector3(0.0f, 1.0f, 0.0f));
    car.addComponent<Rigidbody>();
    EventLog& carLog = car.addComponent<EventLog>();
    GameObject& bumper = world.scene().createObject("Bumper", &car.transform());
    bumper.addComponent<BoxCollider>();
    EventLog& bumperLog = bumper.addComponent<EventLog>();
    world.seconds(1.0f);
    EXPECT_EQ(carLog.folded().front(), "collisionEnter Ground");
    EXPECT_EQ(bumperLog.folded().front(), "collisionEnter Ground");
}

// Ignoring the pair lets a falling box pass through a fixed one.
TEST(IgnoreCollision, LetsOneBodyPassThroughAnother) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        PhysicsScene world;
        GameObject& shelf = world.staticBox("Shelf", Vector3(0.0f, 1.0f, 0.0f), Vector3(2.0f, 0.2f, 2.0f));
        GameObject& box = world.box("Box", Vector3(0.0f, 3.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f), 1.0f);
        EventLog& log = box.addComponent<EventLog>();
        world.physics.ignoreCollision(*shelf.getComponent<Collider>(), *box.getComponent<Collider>(), ignore);
        EXPECT_EQ(world.physics.getIgnoreCollision(*box.getComponent<Collider>(), *shelf.getComponent<Collider>()),
                  ignore);
        world.seconds(2.0f);
        const float y = box.transform().position().y;
        if (ignore) {
            EXPECT_LT(y, -5.0f);
            EXPECT_TRUE(log.events.empty());
        } else {
            EXPECT_NEAR(y, 1.35f, 0.02f);
        }
    }
}

// Ignoring a pair while it touches ends the contact at the next step.
TEST(IgnoreCollision, TakesEffectWhileTouching) {
    PhysicsScene world;
    GameObject& shelf = world.staticBox("Shelf", Vector3(0.0f, 1.0f, 0.0f), Vector3(2.0f, 0.2f, 2.0f));
    GameObject& box = world.box("Box", Vector3(0.0f, 1.4f, 0.0f), Vector3(0.5f, 0.5f, 0.5f), 1.0f);
    EventLog& log = box.addComponent<EventLog>();
    world.seconds(1.0f);
    ASSERT_EQ(log.folded(), (Events{"collisionEnter Shelf", "collisionStay Shelf"}));
    world.physics.ignoreCollision(*shelf.getComponent<Collider>(), *box.getComponent<Collider>());
    world.seconds(1.0f);
    EXPECT_EQ(log.folded().back(), "collisionExit Shelf");
    EXPECT_LT(box.transform().position().y, 0.0f);
}

}  // namespace
}  // namespace lanesplit::test
