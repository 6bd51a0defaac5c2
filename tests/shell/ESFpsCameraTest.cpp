#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"
#include "shell/ESFpsCamera.h"

namespace lanesplit {
namespace {

class FpsCameraTest : public ::testing::Test {
protected:
    Engine engine;
    Input& input = engine.service<Input>();
    GameObject& bike = engine.scene().createObject("Bike");
    GameObject& head = engine.scene().createObject("head", &bike.transform());
    ESFpsCamera& camera = head.addComponent<ESFpsCamera>([](ESFpsCamera& c) {
        c.findbyname = true;
        c.Gameobjname = "Bike";
    });

    void frame(float dragX, float dragY) {
        input.setAxis("Mouse X", dragX);
        input.setAxis("Mouse Y", dragY);
        engine.runFrame(0.02f);
    }
};

TEST_F(FpsCameraTest, TheYawStopsAt60EitherSideAndStaysWhereTheDragLeftIt) {
    struct Case {
        float drag;
        float yaw;
    };
    const Case cases[] = {
        {25.0f, 25.0f},     // within the limit
        {25.0f, 50.0f},     // accumulates
        {25.0f, 60.0f},     // stops at the limit
        {500.0f, 60.0f},    // however far the drag goes
        {-30.0f, 30.0f},    // back from the limit at once
        {-500.0f, -60.0f},  // the other side
        {0.0f, -60.0f},     // no drag: stays
        {0.0f, -60.0f},
    };
    for (const Case& row : cases) {
        frame(row.drag, 0.0f);
        EXPECT_FLOAT_EQ(camera.mouseX, row.yaw) << "drag " << row.drag;
        EXPECT_NEAR(Mathf::deltaAngle(0.0f, head.transform().localEulerAngles().y), row.yaw, 1e-3f);
        EXPECT_NEAR(head.transform().localEulerAngles().x, 0.0f, 1e-3f);  // never any pitch
    }
}

TEST_F(FpsCameraTest, TheRollSettlesOnTheTargetsSignedRoll) {
    struct Case {
        float bikeRoll;  // degrees, as set on the bike
        float settled;   // the roll the view settles on
    };
    const Case cases[] = {
        {20.0f, 20.0f},    // leaning one way
        {-20.0f, -20.0f},  // the other way reads 340 but settles at -20, not swinging round
        {0.0f, 0.0f},      // upright again
    };
    for (const Case& row : cases) {
        bike.transform().setRotation(Quaternion::euler(0.0f, 45.0f, row.bikeRoll));
        for (int i = 0; i < 10; ++i) {
            frame(0.0f, 0.0f);
            ASSERT_LE(std::fabs(camera.mouseY), 20.0f + 1e-3f);  // never beyond the lean
        }
        EXPECT_NEAR(camera.vehiclerotation, row.settled, 1e-3f);
        EXPECT_NEAR(camera.mouseY, row.settled, 1e-2f) << "bike roll " << row.bikeRoll;
        EXPECT_NEAR(Mathf::deltaAngle(0.0f, head.transform().localEulerAngles().z), row.settled, 1e-2f);
    }
    // A vertical drag has no lasting effect: the roll is back on the bike's within a few frames.
    frame(0.0f, 30.0f);
    EXPECT_LT(std::fabs(camera.mouseY), 1.0f);
    for (int i = 0; i < 5; ++i) frame(0.0f, 0.0f);
    EXPECT_NEAR(camera.mouseY, 0.0f, 1e-2f);
}

TEST_F(FpsCameraTest, AZeroDeltaFrameLeavesTheRollFinite) {
    engine.time().setTimeScale(0.0f);  // paused: the frame delta is 0
    for (int i = 0; i < 3; ++i) frame(0.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(camera.mouseY));
    EXPECT_TRUE(std::isfinite(camera.Yorientationvelocity));
    EXPECT_TRUE(head.transform().localRotation().isFinite());
}

}  // namespace
}  // namespace lanesplit
