#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "traffic/ESSpringBalance.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;          // s, one physics step
constexpr float kMass = 1000.0f;        // kg
constexpr float kRollInertia = 400.0f;  // kg m^2 about the body's forward axis
constexpr float kHalfTrack = 0.8f;      // m
constexpr float kRadius = 0.3f;         // m
constexpr float kTravel = 0.2f;         // m of suspension
constexpr float kFactor = 5000.0f;      // N per unit of travel difference

// An axle floating high above nothing, without gravity: its two wheels report the staged ground
// hits, and one physics step shows the forces the bar put on the body.
struct StagedAxle {
    Engine engine;
    Rigidbody* body = nullptr;
    WheelCollider* left = nullptr;
    WheelCollider* right = nullptr;

    StagedAxle() {
        engine.service<Physics>();
        GameObject& car = engine.scene().createObject("car");
        car.transform().setPosition({0.0f, 50.0f, 0.0f});
        car.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize({1.6f, 0.5f, 4.0f}); });
        body = &car.addComponent<Rigidbody>([](Rigidbody& b) {
            b.setMass(kMass);
            b.setUseGravity(false);
            b.setAngularDrag(0.0f);
            b.setInertiaTensor({600.0f, 700.0f, kRollInertia});
        });
        left = &wheel(car, "left", -kHalfTrack);
        right = &wheel(car, "right", kHalfTrack);
        car.addComponent<ESSpringBalance>([&](ESSpringBalance& bar) {
            bar.m_mywheelleft = left;
            bar.m_mywheelright = right;
            bar.AntiRollFactor = kFactor;
        });
    }

    WheelCollider& wheel(GameObject& car, const char* name, float x) {
        GameObject& object = engine.scene().createObject(name, &car.transform());
        object.transform().setLocalPosition({x, 0.0f, 0.0f});
        return object.addComponent<WheelCollider>([](WheelCollider& w) {
            w.radius = kRadius;
            w.suspensionDistance = kTravel;
        });
    }

    // A contact at the given travel (0 compressed .. 1 extended); a negative travel is a wheel in the air.
    static void stage(WheelCollider& wheel, float travel) {
        wheel.isGrounded = travel >= 0.0f;
        wheel.groundHit = {};
        if (!wheel.isGrounded) return;
        wheel.groundHit.point = wheel.transform().transformPoint({0.0f, -(travel * kTravel + kRadius), 0.0f});
        wheel.groundHit.normal = Vector3::up();
    }
};

TEST(ESSpringBalance, PushesTheCompressedSideUpAndPullsTheOtherDown) {
    constexpr float kInAir = -1.0f;
    struct Case {
        const char* what;
        float left;
        float right;
        float leftForce;   // N along the left wheel's up axis
        float rightForce;  // N along the right wheel's up axis
    };
    const Case cases[] = {
        {"equal travel", 0.5f, 0.5f, 0.0f, 0.0f},
        {"left compressed", 0.2f, 0.8f, 0.6f * kFactor, -0.6f * kFactor},
        {"right in the air: nothing, even with the left down", 0.2f, kInAir, 0.0f, 0.0f},
        {"left in the air: the right alone, its travel against full extension", kInAir, 0.8f, 0.0f, 0.2f * kFactor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StagedAxle axle;
        StagedAxle::stage(*axle.left, c.left);
        StagedAxle::stage(*axle.right, c.right);
        axle.engine.runFrame(kStep);
        // Forces up at x = -h and x = +h: lift (l + r) / m and roll torque h (r - l) about forward.
        const float lift = (c.leftForce + c.rightForce) / kMass * kStep;
        const float roll = kHalfTrack * (c.rightForce - c.leftForce) / kRollInertia * kStep;
        EXPECT_NEAR(axle.body->velocity().y, lift, 1e-3f + 0.01f * std::fabs(lift));
        EXPECT_NEAR(axle.body->angularVelocity().z, roll, 1e-3f + 0.01f * std::fabs(roll));
        EXPECT_NEAR(axle.body->velocity().x, 0.0f, 1e-4f);
    }
}

TEST(ESSpringBalance, FindsItsBodyAndStaysFiniteWithoutSuspensionTravel) {
    StagedAxle axle;
    axle.left->suspensionDistance = 0.0f;
    axle.right->suspensionDistance = 0.0f;
    StagedAxle::stage(*axle.left, 0.0f);
    StagedAxle::stage(*axle.right, 0.0f);
    axle.engine.runFrame(kStep);
    const ESSpringBalance& bar = *axle.body->getComponent<ESSpringBalance>();
    EXPECT_EQ(bar.CarRigidBody.get(), axle.body);
    EXPECT_TRUE(axle.body->velocity().isFinite());
    // The body refuses (and logs) a force that is not finite: none was handed to it.
    EXPECT_EQ(axle.engine.log().count(LogLevel::Warning) + axle.engine.log().count(LogLevel::Error), 0);
    EXPECT_NEAR(axle.body->angularVelocity().z, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace lanesplit
