#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Transform.h"
#include "shell/ESThirdPersonCamera360.h"

namespace lanesplit {
namespace {

class Camera360Test : public ::testing::Test {
protected:
    Engine engine;
    Input& input = engine.service<Input>();
    GameObject& bike = engine.scene().createObject("Bike");
    GameObject& cameraObject = engine.scene().createObject("Main Camera");

    ESThirdPersonCamera360& addCamera() {
        return cameraObject.addComponent<ESThirdPersonCamera360>([&](ESThirdPersonCamera360& c) { c.Target = &bike; });
    }
    // One frame of one physics step with the given drag.
    void step(float dragX, float dragY) {
        input.setAxis("Mouse X", dragX);
        input.setAxis("Mouse Y", dragY);
        const long long before = engine.time().physicsStepCount();
        engine.runFrame(engine.time().fixedDeltaTime());
        ASSERT_EQ(engine.time().physicsStepCount(), before + 1);
    }
};

TEST_F(Camera360Test, VerticalDragLiftsTheViewAtMost2AboveTheTargetAndNeverBelowIt) {
    bike.transform().setPosition({0.0f, 1.0f, 0.0f});
    cameraObject.transform().setPosition({0.0f, 1.0f, -7.0f});
    ESThirdPersonCamera360& camera = addCamera();
    // Dragging down: 50 x 5 x 0.02 = 5 units of drag a step, far past the limit.
    for (int i = 0; i < 400; ++i) {
        step(0.0f, -50.0f);
        ASSERT_FLOAT_EQ(camera.mouseY, -2.0f);
        ASSERT_FLOAT_EQ(camera.HeightFromTarget, 2.0f);
        ASSERT_LE(cameraObject.transform().position().y, 3.0f + 1e-4f);
    }
    EXPECT_NEAR(cameraObject.transform().position().y, 3.0f, 1e-3f);  // damped, but settled
    // Dragging up brings it back to the target's height and no lower.
    for (int i = 0; i < 400; ++i) {
        step(0.0f, 50.0f);
        ASSERT_FLOAT_EQ(camera.mouseY, 0.0f);
        ASSERT_GE(cameraObject.transform().position().y, 1.0f - 1e-4f);
    }
    EXPECT_NEAR(cameraObject.transform().position().y, 1.0f, 1e-3f);
}

TEST_F(Camera360Test, TheHeadingOffsetAccumulatesOverFullTurnsEvenWithoutATarget) {
    ESThirdPersonCamera360& camera = cameraObject.addComponent<ESThirdPersonCamera360>();
    cameraObject.transform().setPosition({4.0f, 5.0f, 6.0f});
    for (int i = 0; i < 100; ++i) step(100.0f, 0.0f);  // 10 degrees a step
    EXPECT_NEAR(camera.mouseX, 1000.0f, 0.05f);
    EXPECT_FLOAT_EQ(camera.rottarget, camera.mouseX);
    EXPECT_EQ(cameraObject.transform().position(), Vector3(4.0f, 5.0f, 6.0f));  // nothing to follow

    // Found by name from the next step on, and orbiting at the accumulated heading: 1000 = 280 degrees.
    camera.findbyname = true;
    camera.Gameobjname = "Bike";
    camera.FollowSpeed = 1000.0f;
    camera.RotationDamping = 1000.0f;
    step(0.0f, 0.0f);
    ASSERT_EQ(camera.Target.get(), &bike);
    const Vector3 behind = Quaternion::euler(0.0f, 280.0f, 0.0f) * Vector3::forward() * -7.0f;
    EXPECT_NEAR(cameraObject.transform().position().x, behind.x, 1e-3f);
    EXPECT_NEAR(cameraObject.transform().position().z, behind.z, 1e-3f);
}

TEST_F(Camera360Test, LandsOnTheWantedPointWhenTheFollowFactorReachesOne) {
    struct Case {
        float followSpeed;
        float fixedStep;
        float factor;  // expected share of the way covered in one step
    };
    const Case cases[] = {
        {50.0f, 0.02f, 1.0f},   // the defaults: 50 x 0.02 = 1
        {50.0f, 0.025f, 1.0f},  // a longer step: the factor is clamped to 1
        {80.0f, 0.02f, 1.0f},   // a higher rate
        {25.0f, 0.02f, 0.5f},   // below 1: half the way
    };
    for (const Case& row : cases) {
        Engine own;
        own.time().setFixedDeltaTime(row.fixedStep);
        GameObject& target = own.scene().createObject("Bike");
        target.transform().setPositionAndRotation({3.0f, 1.0f, 10.0f}, Quaternion::euler(0.0f, 30.0f, 0.0f));
        GameObject& cam = own.scene().createObject("camera");
        // Already at the target's heading, so the heading needs no damping this step.
        const Vector3 start{100.0f, 5.0f, -50.0f};
        cam.transform().setPositionAndRotation(start, Quaternion::euler(0.0f, 30.0f, 0.0f));
        auto& camera = cam.addComponent<ESThirdPersonCamera360>([&](ESThirdPersonCamera360& c) {
            c.Target = &target;
            c.FollowSpeed = row.followSpeed;
        });
        own.runFrame(row.fixedStep);
        ASSERT_EQ(own.time().physicsStepCount(), 1);
        const Vector3 wanted =
            Vector3(3.0f, 1.0f, 10.0f) - Quaternion::euler(0.0f, 30.0f, 0.0f) * Vector3::forward() * 7.0f;
        const Vector3 expected = Vector3::lerp(start, wanted, row.factor);
        const Vector3 position = cam.transform().position();
        EXPECT_NEAR(position.x, expected.x, 1e-4f) << "follow speed " << row.followSpeed;
        EXPECT_NEAR(position.z, expected.z, 1e-4f) << "follow speed " << row.followSpeed;
        // Height stays damped: 2.5 per second of the way from 5 to the target's height 1.
        EXPECT_NEAR(position.y, 5.0f + (1.0f - 5.0f) * camera.HeightDamping * row.fixedStep, 1e-4f);
        if (row.factor == 1.0f) {
            EXPECT_NEAR(cam.transform().eulerAngles().y, 30.0f, 1e-2f);  // looks at the bike from behind
        }
    }
}

}  // namespace
}  // namespace lanesplit
