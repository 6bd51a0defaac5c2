/*
 * Checks when a ContactCollider throws a burst of sparks, where the copy of its particle template
 * lands and when that copy goes away. Most cases build a Collision by hand and pass it straight to
 * the enter or stay handler, so speed and contact point are exact; the last one lets the physics
 * world produce the contacts. Frames run between the calls to move the cool-down and the lifetimes
 * on, and results are read from the burst counter, the scene's objects and the running delay.
 */
#include <gtest/gtest.h>

#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rider/ContactCollider.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 50.0f;  // s: one physics step a frame

// Members initialise in declaration order, and later ones use earlier ones: makeSparks() needs the
// engine and the holder, and the contact's setup takes the address of sparks. Reordering them
// would use references not yet bound.
struct SparkStage {
    Engine engine;
    GameObject& holder = engine.scene().createObject("effects");
    ParticleSystem& sparks = makeSparks();
    GameObject& bike = engine.scene().createObject("bike");
    ContactCollider& contact = bike.addComponent<ContactCollider>([this](ContactCollider& c) {
        c.ContactParticles = &sparks;
        c.VelToSpawnParticles = 2.0f;  // m/s
        c.Delay = 0.09f;               // s
    });
    GameObject& wall = engine.scene().createObject("wall");
    BoxCollider& wallBox = wall.addComponent<BoxCollider>();

    ParticleSystem& makeSparks() {
        holder.setActive(false);  // the template waits here, never emitting itself
        GameObject& t = engine.scene().createObject("sparks", &holder.transform());
        // With a rate of zero, particles come from the burst alone, so a fresh copy holds exactly
        // 12 of them. Their 0.4 s life spans 20 frames, well past the one frame a test waits
        // before counting.
        return t.addComponent<ParticleSystem>([](ParticleSystem& p) {
            p.startLifetime = 0.4f;  // s
            p.startSpeed = 3.0f;     // m/s
            p.shapeAngle = 60.0f;    // degrees
            p.emissionSettings.rateOverTime = 0.0f;
            p.emissionSettings.burstCount = 12;
        });
    }
    // The velocity lies along x only, so its magnitude equals a non-negative speed. The collider
    // is the wall's, which is how the wall's layer reaches the handlers.
    Collision touch(float speed, Vector3 point) const {
        Collision c;
        c.collider = const_cast<BoxCollider*>(&wallBox);
        c.relativeVelocity = {speed, 0.0f, 0.0f};
        ContactPoint p;
        p.point = point;
        c.contacts.push_back(p);
        return c;
    }
    // An object already marked for destruction may still be in the scene's list, so it is left
    // out. The template is named plain "sparks" and never matches.
    int copies() {
        int n = 0;
        for (const auto& o : engine.scene().objects()) n += o->name() == "sparks(Clone)" && !o->destroyPending();
        return n;
    }
};

TEST(ContactCollider, ABeginningContactBurstsAtItsFirstPointWhateverTheSpeedOrCoolDown) {
    SparkStage stage;
    stage.engine.runFrame(kFrame);
    // Lower-case delay is the time still to run, while Delay is the setting it restarts from.
    stage.contact.delay = 1.0f;  // cooling down from a continuing contact
    stage.contact.onCollisionEnter(stage.touch(0.0f, {1.0f, 0.2f, 3.0f}));
    ASSERT_EQ(stage.copies(), 1);
    stage.engine.runFrame(kFrame);
    const GameObject* copy = stage.engine.scene().find("sparks(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_EQ(copy->transform().position(), Vector3(1.0f, 0.2f, 3.0f));
    EXPECT_EQ(copy->transform().rotation(), Quaternion::identity());
    const ParticleSystem& burst = *copy->getComponent<ParticleSystem>();
    EXPECT_EQ(burst.particleCount(), 12);  // the burst flies
    for (const Particle& p : burst.particles()) EXPECT_GT(Vector3::distance(p.position, {1.0f, 0.2f, 3.0f}), 0.0f);
    // Had the begin restarted the cool-down, this would read 0.09 - 0.02 = 0.07 instead of 0.98.
    EXPECT_NEAR(stage.contact.delay, 1.0f - kFrame, 1e-6f);  // the begin left the cool-down alone
}

TEST(ContactCollider, AContinuingContactBurstsFastEnoughAndAfterItsCoolDown) {
    SparkStage stage;
    stage.engine.runFrame(kFrame);
    struct Step {
        float speed;  // m/s
        bool burst;
        const char* what;
    };
    // The burst at 2.0 m/s sets 0.09 s, and each step ends with a 0.02 s frame. The next four
    // steps therefore see 0.07, 0.05, 0.03 and 0.01 left, and the fifth finds the time used up.
    const Step steps[] = {
        {1.9f, false, "too slow"},
        {2.0f, true, "exactly VelToSpawnParticles"},
        {5.0f, false, "cooling down (0.09 s)"},
        {5.0f, false, "still cooling down"},
        {5.0f, false, "still cooling down"},
        {5.0f, false, "still cooling down"},
        {5.0f, true, "cool-down over after five frames"},
    };
    for (const Step& s : steps) {
        const long long before = stage.contact.bursts();
        stage.contact.onCollisionStay(stage.touch(s.speed, Vector3::zero()));
        EXPECT_EQ(stage.contact.bursts() - before, s.burst ? 1 : 0) << s.what;
        stage.engine.runFrame(kFrame);
    }
    stage.contact.Delay = 0.0f;
    stage.contact.VelToSpawnParticles = 0.0f;
    // The table's last burst left about 0.07 s running, which would block the calls below, as no
    // frame passes between them.
    stage.contact.delay = 0.0f;
    for (int i = 0; i < 3; ++i) stage.contact.onCollisionStay(stage.touch(0.0f, Vector3::zero()));
    // Two bursts from the table plus these three.
    EXPECT_EQ(stage.contact.bursts(), 5);  // with no threshold and no cool-down, every step
}

TEST(ContactCollider, ContactsWithLayerNineMakeNoBurst) {
    SparkStage stage;
    stage.wall.setLayer(9);
    stage.engine.runFrame(kFrame);
    // 10 m/s is far above the 2 m/s threshold and no cool-down is running, so only the layer can
    // hold the burst back.
    stage.contact.onCollisionEnter(stage.touch(10.0f, Vector3::zero()));
    stage.contact.onCollisionStay(stage.touch(10.0f, Vector3::zero()));
    EXPECT_EQ(stage.contact.bursts(), 0);
    EXPECT_EQ(stage.copies(), 0);
}

TEST(ContactCollider, BurstsLeaveAfterThreeSecondsEvenWhenTheirMakerIsSwitchedOff) {
    SparkStage stage;
    stage.engine.runFrame(kFrame);
    stage.contact.onCollisionEnter(stage.touch(0.0f, Vector3::zero()));
    stage.engine.runFrame(kFrame);
    stage.contact.onCollisionEnter(stage.touch(0.0f, Vector3::zero()));
    stage.bike.setActive(false);  // the second burst's removal sequence stops with it
    // After these frames the bursts are 2.82 s and 2.80 s old; the 15 frames below take them to
    // 3.12 s and 3.10 s, both past the limit.
    for (int i = 0; i < 140; ++i) stage.engine.runFrame(kFrame);
    EXPECT_EQ(stage.copies(), 2);  // 2.8 s
    for (int i = 0; i < 15; ++i) stage.engine.runFrame(kFrame);
    EXPECT_EQ(stage.copies(), 0);
}

// On the real physics world: a box slid onto the ground throws sparks where it lands.
TEST(ContactCollider, ABoxDroppedOnTheGroundThrowsSparksWhereItTouches) {
    SparkStage stage;
    // Leaves the ground as the only thing the box can touch.
    stage.wall.setActive(false);
    stage.engine.scene().createObject("ground").addComponent<PlaneCollider>();
    stage.bike.transform().setPosition({0.0f, 0.6f, 0.0f});
    stage.bike.addComponent<BoxCollider>();
    Rigidbody& body = stage.bike.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(50.0f); });
    body.setVelocity({0.0f, 0.0f, 6.0f});
    for (int i = 0; i < 50; ++i) stage.engine.runFrame(kFrame);
    EXPECT_GE(stage.contact.bursts(), 2);  // the landing, and sliding on past 2 m/s
    const GameObject* copy = stage.engine.scene().find("sparks(Clone)");
    ASSERT_NE(copy, nullptr);
    // The run lasts one second, less than a burst's three, so whichever copy is found marks a real
    // touch. Its z is not checked because the box travels along that axis.
    EXPECT_NEAR(copy->transform().position().y, 0.0f, 0.05f);  // on the ground
    EXPECT_NEAR(copy->transform().position().x, 0.0f, 0.6f);   // under the box
}

}  // namespace
}  // namespace lanesplit
