#include <gtest/gtest.h>

#include "bike/WheelieHelp.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// A floating body (no gravity, no ground) with two wheel colliders whose grounded flags a test
// sets by hand; the physics world steps only when a test runs a frame of one step.
struct WheelieRig {
    Engine engine;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    WheelieHelp* help = nullptr;

    WheelieRig() {
        GameObject& root = engine.scene().createObject("bike");
        root.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize({0.3f, 0.5f, 1.6f}); });
        body = &root.addComponent<Rigidbody>([](Rigidbody& rb) {
            rb.setMass(200.0f);
            rb.setUseGravity(false);
            rb.setAngularDrag(0.0f);
        });
        front = &engine.scene().createObject("front", &root.transform()).addComponent<WheelCollider>();
        rear = &engine.scene().createObject("rear", &root.transform()).addComponent<WheelCollider>();
        front->transform().setLocalPosition({0.0f, 0.0f, 0.7f});
        rear->transform().setLocalPosition({0.0f, 0.0f, -0.7f});
        help = &root.addComponent<WheelieHelp>([&](WheelieHelp& h) {
            h.rearWheel = rear;
            h.frontWheel = front;
        });
        engine.runFrame(0.001f);
    }
};

TEST(WheelieHelp, RearWheelAloneFreezesYawForGood) {
    WheelieRig rig;
    rig.rear->isGrounded = true;
    rig.front->isGrounded = true;
    rig.help->update();
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::None);
    rig.front->isGrounded = false;
    rig.help->update();
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::FreezeRotationY);
    rig.front->isGrounded = true;
    rig.help->update();
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::FreezeRotationY);
}

TEST(WheelieHelp, PushesTheNoseDownOnlyInsideThePitchWindowWithTheRearWheelDown) {
    struct Case {
        float pitch;  // world Euler x as read back, degrees
        bool rearDown;
        bool pushed;
    };
    const Case cases[] = {
        {329.0f, true, true},    // 31 degrees nose up
        {280.0f, true, true},    // 80 degrees nose up: steep
        {330.0f, true, false},   // the bound is outside
        {340.0f, true, false},   // 20 degrees nose up: no help needed
        {10.0f, true, false},    // nose down
        {300.0f, false, false},  // rear wheel in the air
    };
    for (const Case& c : cases) {
        WheelieRig rig;
        rig.body->transform().setEulerAngles({c.pitch, 0.0f, 0.0f});
        rig.rear->isGrounded = c.rearDown;
        rig.front->isGrounded = true;
        rig.help->fixedUpdate();
        EXPECT_EQ(rig.engine.log().count(LogLevel::Error), c.pushed ? 1 : 0) << c.pitch;
        rig.engine.runFrame(0.02f);  // the world applies the torque added above
        const float spin = rig.body->angularVelocity().x;
        if (c.pushed) {
            EXPECT_GT(spin, 0.01f) << c.pitch;  // +x torque pitches the nose down
        } else {
            EXPECT_NEAR(spin, 0.0f, 1e-6f) << c.pitch;
        }
    }
}

TEST(WheelieHelp, LogsThePitchAlone) {
    WheelieRig rig;
    rig.body->transform().setEulerAngles({-40.0f, 0.0f, 0.0f});
    rig.rear->isGrounded = true;
    rig.help->fixedUpdate();
    ASSERT_EQ(rig.engine.log().lines().size(), 1u);
    EXPECT_NEAR(std::stof(rig.engine.log().lines()[0].text), 320.0f, 1e-3f);
}

}  // namespace
}  // namespace lanesplit
