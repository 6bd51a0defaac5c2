#include <gtest/gtest.h>

#include <cmath>

#include "outside/KeyboardRiderInput.h"
#include "outside/RiderHubDriveInput.h"
#include "platform/engine/Engine.h"
#include "platform/gui/TextMesh.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"
#include "platform/math/Mathf.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/NitrousTank.h"
#include "platform/outside/TouchButton.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Street.h"
#include "shell/TouchInputBridge.h"

namespace lanesplit {
namespace {

// The street ridden with its on-screen buttons on the real physics world, as `--touch` rides it:
// the record's adapter is off, so only the buttons command the bike.
class StreetTouchTest : public ::testing::Test {
protected:
    Engine engine;
    MotorbikeDrive* drive = nullptr;
    void SetUp() override {
        registerBuiltInScenes(engine.scenes());
        ASSERT_TRUE(engine.loadSceneNow(Street::kName));
        if (!keepKeyboard) {
            for (auto* adapter : engine.scene().findObjectsOfType<RiderHubDriveInput>()) adapter->setEnabled(false);
            for (auto* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) keyboard->setEnabled(false);
        }
        drive = engine.scene().find(Street::kBikeName)->getComponent<MotorbikeDrive>();
    }
    bool keepKeyboard = false;
    TouchScreen& screen() { return engine.service<TouchScreen>(); }
    int finger(const char* name) { return static_cast<int>(name[0]) * 100 + static_cast<int>(name[1]); }
    void press(const char* name) {
        const Rect r = engine.scene().find(name)->getComponent<TouchButton>()->screenRect();
        screen().touchDown(finger(name), {r.x + r.width / 2.0f, r.y + r.height / 2.0f});
    }
    void release(const char* name) { screen().touchUp(finger(name)); }
    void ride(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 50.0)); ++i) engine.runFrame(0.02f);
    }
    Transform& bike() { return drive->transform(); }
};

TEST_F(StreetTouchTest, TheButtonsRideTheBike) {
    ride(1.0);
    const float startZ = bike().position().z;
    press("Gas");
    ride(2.0);
    release("Gas");
    EXPECT_GT(drive->speed, 40.0f);  // km/h
    EXPECT_GT(bike().position().z, startZ + 10.0f);
    EXPECT_EQ(engine.scene().find("dash speed")->getComponent<TextMesh>()->text,
              std::to_string(static_cast<int>(drive->speed)));

    // Coasting along the lane: a touch of right, then of left.
    const float headingBefore = bike().eulerAngles().y;
    press("Right");
    ride(0.8);
    release("Right");
    const float turned = Mathf::deltaAngle(headingBefore, bike().eulerAngles().y);
    EXPECT_GT(turned, 1.0f);  // degrees towards +x
    press("Left");
    ride(1.2);
    release("Left");
    EXPECT_LT(Mathf::deltaAngle(headingBefore, bike().eulerAngles().y), turned - 1.0f);  // back the other way
    EXPECT_FALSE(drive->crash);

    const float fast = drive->speed;
    press("Brake");
    ride(1.0);
    EXPECT_LT(drive->speed, fast - 10.0f);
    EXPECT_FALSE(drive->MustBrake);  // not yet held for 1.5 s
    release("Brake");
    ride(0.1);
    EXPECT_FALSE(drive->MustBrake);
}

TEST_F(StreetTouchTest, NitroBoostsFromTheTankAndTheFinishLineStopsTheBike) {
    ride(1.0);
    press("Gas");
    ride(2.0);
    const NitrousTank& tank = *bike().gameObject().getComponent<NitrousTank>();
    press("Nitro");
    ride(1.0);
    release("Nitro");
    EXPECT_NEAR(tank.usedSeconds, 1.0f, 0.05f);
    EXPECT_NEAR(tank.timeToEmptyTank, 3.0f, 0.05f);
    // On to the finish line with the throttle held: the race ends and the bike is braked to a stop
    // short of the road-works wall.
    ride(12.0);
    const TouchInputBridge& bridge = *engine.scene().findObjectOfType<TouchInputBridge>();
    EXPECT_TRUE(bridge.endRace);
    EXPECT_LT(drive->speed, 1.0f);
    EXPECT_LT(bike().position().z, Street::kWallZ - 1.0f);
}

// As `lanesplit play` has it: keyboard, record and adapter on beside the buttons.
class StreetKeyboardAndTouchTest : public StreetTouchTest {
protected:
    StreetKeyboardAndTouchTest() { keepKeyboard = true; }
};

TEST_F(StreetKeyboardAndTouchTest, AHeldButtonRidesTheBikeAndTheKeyboardRidesItWhenNoneIsTouched) {
    ride(1.0);
    float z = bike().position().z;
    press("Gas");
    ride(1.5);
    EXPECT_GT(drive->speed, 30.0f);  // km/h
    EXPECT_GT(bike().position().z, z + 5.0f);
    release("Gas");

    // Nothing touched: the brake key stops the bike, the up key rides it on.
    Input& keys = engine.service<Input>();
    const float gassed = drive->speed;
    keys.pressKey(KeyCode::DownArrow);
    ride(1.0);
    keys.releaseKey(KeyCode::DownArrow);
    EXPECT_LT(drive->speed, gassed - 20.0f);
    ride(0.5);
    z = bike().position().z;
    keys.pressKey(KeyCode::UpArrow);
    ride(1.5);
    EXPECT_GT(drive->speed, 20.0f);
    EXPECT_GT(bike().position().z, z + 5.0f);

    // A held button wins over a held key: Brake slows the bike with the up key still down.
    const float fast = drive->speed;
    press("Brake");
    ride(1.0);
    EXPECT_LT(drive->speed, fast - 10.0f);
    release("Brake");
    const float braked = drive->speed;
    ride(1.0);
    EXPECT_GT(drive->speed, braked + 5.0f);  // the key's throttle again
    keys.releaseKey(KeyCode::UpArrow);
    EXPECT_FALSE(drive->crash);
}

}  // namespace
}  // namespace lanesplit
