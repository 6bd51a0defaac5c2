#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "rider/RagdollRest.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, the fixed step and the frame

// Boxes on a frictionless road (nothing but RagdollRest slows a slide) or in the air, all handed to
// one RagdollRest that settles below 0.5 m/s and 4 rad/s, taking half the velocity a step, and
// sleeps below 0.05 m/s.
struct RestStage {
    Engine engine;
    Scene& scene = engine.scene();
    RagdollRest& rest = scene.createObject("rider").addComponent<RagdollRest>([](RagdollRest& r) {
        r.restSpeed = 0.5f;
        r.restSpin = 4.0f;
        r.restDamping = 0.5f;
        r.sleepSpeed = 0.05f;
    });

    RestStage() {
        scene.createObject("road").addComponent<PlaneCollider>([](PlaneCollider& p) { p.setFriction(0.0f); });
    }
    Rigidbody& box(Vector3 position, Vector3 velocity) {
        GameObject& object = scene.createObject("box");
        object.transform().setPosition(position);
        object.addComponent<BoxCollider>([](BoxCollider& c) {
            c.setSize({0.2f, 0.2f, 0.2f});
            c.setFriction(0.0f);
        });
        Rigidbody& body = object.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(2.0f); });
        body.setVelocity(velocity);
        rest.bodies.emplace_back(&body);
        return body;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s / kStep)); ++i) engine.runFrame(kStep);
    }
};

TEST(RagdollRest, SettlesABodyThatHasAllButStoppedAndLeavesFallingSlidingAndMovingPartsAlone) {
    const struct {
        const char* name;
        Vector3 start;       // m
        Vector3 velocity;    // m/s
        bool withFastOther;  // a second body of the same ragdoll slides at 3 m/s
        float least, most;   // m/s the first body moves at after 0.5 s
    } cases[] = {
        {"creeping on the road", {0.0f, 0.1f, 0.0f}, {0.3f, 0.0f, 0.0f}, false, 0.0f, 0.01f},
        {"creeping while another part slides", {0.0f, 0.1f, 0.0f}, {0.3f, 0.0f, 0.0f}, true, 0.29f, 0.31f},
        {"sliding fast", {0.0f, 0.1f, 0.0f}, {3.0f, 0.0f, 0.0f}, false, 2.99f, 3.01f},
        {"falling from rest", {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, 4.6f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestStage stage;
        Rigidbody& body = stage.box(c.start, c.velocity);
        if (c.withFastOther) stage.box({0.0f, 0.1f, 3.0f}, {0.0f, 0.0f, 3.0f});
        stage.seconds(0.5f);
        EXPECT_GE(body.velocity().magnitude(), c.least);
        EXPECT_LE(body.velocity().magnitude(), c.most);
    }
}

TEST(RagdollRest, LeavesKinematicBodiesAlone) {
    RestStage stage;
    Rigidbody& seated = stage.box({0.0f, 1.0f, 0.0f}, Vector3::zero());
    seated.setIsKinematic(true);
    Rigidbody& lying = stage.box({1.0f, 0.1f, 0.0f}, {0.3f, 0.0f, 0.0f});
    stage.seconds(0.5f);
    EXPECT_TRUE(seated.isKinematic());
    EXPECT_LT(lying.velocity().magnitude(), 0.01f);
}

// A settled ragdoll sleeps: it stands still for good, and a push wakes it.
TEST(RagdollRest, PutsASettledRagdollToSleepUntilSomethingWakesIt) {
    RestStage stage;
    Rigidbody& a = stage.box({0.0f, 0.1f, 0.0f}, {0.3f, 0.0f, 0.0f});
    Rigidbody& b = stage.box({1.0f, 0.1f, 0.0f}, {0.0f, 0.0f, 0.2f});
    stage.seconds(0.5f);
    EXPECT_TRUE(a.isSleeping());
    EXPECT_TRUE(b.isSleeping());
    const Vector3 lying = a.transform().position();
    stage.seconds(1.0f);
    EXPECT_EQ(a.transform().position(), lying);
    a.setVelocity({2.0f, 0.0f, 0.0f});
    EXPECT_FALSE(a.isSleeping());
    stage.seconds(0.1f);
    EXPECT_GT(a.transform().position().x, lying.x + 0.15f);  // slid on: the road is frictionless
}

}  // namespace
}  // namespace lanesplit
