/*
 * Runs a car with two wheel colliders through a scripted series of key events and checks the motor
 * torque after each frame. The script leaves the wheels' torque alone until space is pressed, then
 * overwrites it every frame, even after the key is released.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/carScript.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

TEST(carScript, DrivesTheRearWheelsForGoodFromTheFirstSpacePress) {
    Engine engine;
    Input& input = engine.service<Input>();
    GameObject& car = engine.scene().createObject("car");
    WheelCollider& left = engine.scene().createObject("RL", &car.transform()).addComponent<WheelCollider>();
    WheelCollider& right = engine.scene().createObject("RR", &car.transform()).addComponent<WheelCollider>();
    carScript& script = car.addComponent<carScript>([&](carScript& s) {
        s.wheelRL = &left;
        s.wheelRR = &right;
        // Each wheel is expected to get the full 250, not half of it.
        s.enginePower = 250;
    });
    struct Step {
        const char* what;
        bool press;     // space goes down this frame
        bool release;   // space comes up before this frame
        float outside;  // torque another component writes before the frame
        float torque;   // torque on both wheels after the frame
    };
    // The rows share one engine and script, so their order matters: the press in the second row
    // must carry over into the last two.
    const Step steps[] = {
        {"before space: untouched", false, false, 40.0f, 40.0f},
        {"space goes down", true, false, 0.0f, 250.0f},
        {"released: still driving", false, true, 0.0f, 250.0f},
        {"long after", false, false, -10.0f, 250.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.release) input.releaseKey(KeyCode::Space);
        if (s.press) input.pressKey(KeyCode::Space);
        // Overwriting the last frame's result shows whether the script writes again: -10 must
        // become 250, while 40 must survive before the press.
        left.motorTorque = right.motorTorque = s.outside;
        engine.runFrame(kFrame);
        EXPECT_FLOAT_EQ(left.motorTorque, s.torque);
        EXPECT_FLOAT_EQ(right.motorTorque, s.torque);
    }
    EXPECT_TRUE(script.started());
}

}  // namespace
}  // namespace lanesplit
