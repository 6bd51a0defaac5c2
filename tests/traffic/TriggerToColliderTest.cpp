#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "traffic/TriggerToCollider.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s

// A post (an upright capsule trigger of radius 0.4 m) and a box body, without gravity, pushed
// towards it along +z.
struct PostStage {
    Engine engine;
    CapsuleCollider* post = nullptr;
    Rigidbody* body = nullptr;

    PostStage() {
        engine.service<Physics>();
        GameObject& object = engine.scene().createObject("post");
        object.transform().setPosition({0.0f, 1.0f, 5.0f});
        post = &object.addComponent<CapsuleCollider>([](CapsuleCollider& c) {
            c.setRadius(0.4f);
            c.setHeight(2.0f);
            c.setIsTrigger(true);
        });
        object.addComponent<TriggerToCollider>();
        GameObject& box = engine.scene().createObject("box");
        box.transform().setPosition({0.0f, 1.0f, 0.0f});
        box.addComponent<BoxCollider>([](BoxCollider& b) { b.setSize({1.0f, 1.0f, 1.0f}); });
        body = &box.addComponent<Rigidbody>([](Rigidbody& b) {
            b.setMass(100.0f);
            b.setUseGravity(false);
        });
    }
};

// Something entering makes the post solid; it stays solid while the body leans on it (no switch
// back and forth as the contact replaces the trigger touch), and is a trigger again once the body
// has gone.
TEST(TriggerToCollider, SolidWhileSomethingIsInsideItAndATriggerOnceItHasGone) {
    PostStage stage;
    stage.engine.runFrame(kStep);
    EXPECT_TRUE(stage.post->isTrigger());
    stage.body->setVelocity({0.0f, 0.0f, 3.0f});
    int stepsToTouch = 0;
    while (stage.post->isTrigger() && stepsToTouch < 200) {
        stage.engine.runFrame(kStep);
        ++stepsToTouch;
    }
    ASSERT_FALSE(stage.post->isTrigger());
    int triggerSteps = 0;
    for (int i = 0; i < 100; ++i) {
        stage.body->addForce({0.0f, 0.0f, 2000.0f});  // N, leaning on the post
        stage.engine.runFrame(kStep);
        triggerSteps += stage.post->isTrigger() ? 1 : 0;
    }
    EXPECT_EQ(triggerSteps, 0);
    // Held back by the solid post: the box's near face (0.5 m ahead of its centre) stays short of
    // the post's surface (0.4 m before its axis) by no more than a slight overlap.
    EXPECT_LT(stage.body->transform().position().z, 5.0f - 0.4f - 0.5f + 0.05f);

    stage.body->setVelocity({0.0f, 0.0f, -3.0f});
    for (int i = 0; i < 50; ++i) stage.engine.runFrame(kStep);
    EXPECT_TRUE(stage.post->isTrigger());
}

}  // namespace
}  // namespace lanesplit
