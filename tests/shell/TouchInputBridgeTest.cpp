#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/TouchScreen.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceCameraDirector.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/outside/TouchButton.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "shell/TouchInputBridge.h"

namespace lanesplit {
namespace {

// Six buttons in a row along the bottom of the screen, the rig with its drive, the minimap camera
// of the race camera director and the bridge. The drive's physics is not run: its speed is staged.
class TouchInputBridgeTest : public ::testing::Test {
protected:
    Engine engine;
    MotorbikeDrive* drive = nullptr;
    TouchInputBridge* bridge = nullptr;
    Camera* minimap = nullptr;

    void SetUp() override {
        Scene& scene = engine.scene();
        GameObject& bike = scene.createObject("bike");
        drive = &bike.addComponent<MotorbikeDrive>();
        drive->setEnabled(false);  // its physics is not run: its speed is staged
        auto& rig =
            scene.createObject("rig").addComponent<RiderCameraRig>([&](RiderCameraRig& r) { r.bikeScript = drive; });
        GameObject& map = scene.createObject("minimap");
        minimap = &map.addComponent<Camera>([](Camera& c) {
            c.orthographic = true;
            c.orthographicSize = 150.0f;
        });
        scene.createObject("cameras").addComponent<RaceCameraDirector>(
            [&](RaceCameraDirector& d) { d.minimapCamera = minimap; });
        GameObject& controls = scene.createObject("controls");
        auto button = [&](const char* name, float x) {
            return &scene.createObject(name, &controls.transform()).addComponent<TouchButton>([&](TouchButton& b) {
                b.offset = {x, 500.0f};
                b.size = {100.0f, 80.0f};
            });
        };
        TouchButton* gas = button("Gas", 0.0f);
        TouchButton* brake = button("Brake", 100.0f);
        TouchButton* right = button("Right", 200.0f);
        TouchButton* left = button("Left", 300.0f);
        TouchButton* hand = button("HandBrake", 400.0f);
        TouchButton* nitro = button("Nitro", 500.0f);
        bridge = &controls.addComponent<TouchInputBridge>([&](TouchInputBridge& b) {
            b.Gas = gas;
            b.Brake = brake;
            b.Right = right;
            b.Left = left;
            b.HandBrake = hand;
            b.Nitro = nitro;
            b.Control = &rig;
        });
    }
    TouchScreen& screen() { return engine.service<TouchScreen>(); }
    // Puts a finger on the named button (finger id = its place in the row).
    void press(const char* name) {
        const float x = engine.scene().find(name)->getComponent<TouchButton>()->offset.x;
        screen().touchDown(static_cast<int>(x), {x + 50.0f, 540.0f});
    }
    void release(const char* name) {
        screen().touchUp(static_cast<int>(engine.scene().find(name)->getComponent<TouchButton>()->offset.x));
    }
    void frame(float dt = 0.02f) {
        drive->speed = speed;  // the drive's physics is not stepped here
        engine.runFrame(dt);
    }
    float speed = 30.0f;  // km/h, staged
};

TEST_F(TouchInputBridgeTest, EachButtonDrivesItsRiderCommand) {
    frame();
    EXPECT_EQ(bridge->MiniMap.get(), minimap);  // taken from the director before the first frame
    struct Case {
        const char* buttons[2];
        float accelFwd, accelBack, steerAmount;
        bool brake, shift;
    };
    const Case cases[] = {
        {{nullptr, nullptr}, 0.0f, 0.0f, 0.0f, false, false},  // nothing pressed
        {{"Gas", nullptr}, 1.0f, 0.0f, 0.0f, false, false},
        {{"Brake", nullptr}, 0.0f, -1.0f, 0.0f, false, false},  // the rig stores the brake negated
        {{"Right", nullptr}, 0.0f, 0.0f, 1.0f, false, false},
        {{"Left", nullptr}, 0.0f, 0.0f, -1.0f, false, false},
        {{"Left", "Right"}, 0.0f, 0.0f, 0.0f, false, false},  // both ways at once steer straight
        {{"HandBrake", nullptr}, 0.0f, 0.0f, 0.0f, true, false},
        {{"Nitro", "Gas"}, 1.0f, 0.0f, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        for (const char* name : c.buttons) {
            if (name) press(name);
        }
        frame();
        EXPECT_FLOAT_EQ(drive->accelFwd, c.accelFwd) << c.buttons[0];
        EXPECT_FLOAT_EQ(drive->accelBack, c.accelBack) << c.buttons[0];
        EXPECT_FLOAT_EQ(drive->steerAmount, c.steerAmount) << c.buttons[0];
        EXPECT_EQ(drive->brake, c.brake) << c.buttons[0];
        EXPECT_EQ(drive->shift, c.shift) << c.buttons[0];
        for (const char* name : c.buttons) {
            if (name) release(name);
        }
        frame();
    }
}

TEST_F(TouchInputBridgeTest, ALongBrakePressBrakesHardOnlyPastItsThresholdAndWhileMoving) {
    press("Brake");
    for (int i = 0; i < 6; ++i) frame(0.25f);  // exactly 1.5 s held
    EXPECT_FLOAT_EQ(bridge->BrakeCount, 1.5f);
    EXPECT_FALSE(drive->MustBrake);
    frame(0.25f);
    EXPECT_TRUE(drive->MustBrake);
    speed = 0.05f;  // slowing to a crawl does not clear it while the brake stays down
    frame(0.25f);
    EXPECT_TRUE(drive->MustBrake);
    release("Brake");
    frame(0.25f);
    EXPECT_FALSE(drive->MustBrake);  // released: cleared in the same frame
    EXPECT_FLOAT_EQ(bridge->BrakeCount, 0.0f);

    press("Brake");  // at a crawl the long press never brakes hard
    for (int i = 0; i < 10; ++i) frame(0.25f);
    EXPECT_FALSE(drive->MustBrake);
}

TEST_F(TouchInputBridgeTest, TheEndOfTheRaceBrakesAMovingBikeAndIgnoresTheHandBrake) {
    bridge->endRace = true;
    press("HandBrake");
    frame();
    EXPECT_FLOAT_EQ(drive->accelBack, -1.0f);  // full brake with no button pressed
    EXPECT_FALSE(drive->brake);
    speed = 0.0f;
    frame();
    EXPECT_FLOAT_EQ(drive->accelBack, 0.0f);  // at rest: no brake, so it does not reverse
    press("Brake");
    frame();
    EXPECT_FLOAT_EQ(drive->accelBack, 0.0f);  // the end of the race overrides the brake button
}

TEST_F(TouchInputBridgeTest, TheRaceDirectorEndsTheRaceAtItsFinishLine) {
    GameObject& finish = engine.scene().createObject("finish");
    finish.transform().setPosition({0.0f, 0.0f, 100.0f});
    engine.scene().createObject("director").addComponent<RaceDirector>([&](RaceDirector& d) {
        d.player = &drive->gameObject();
        d.inputObject = &bridge->gameObject();
        d.finishLine = &finish.transform();
    });
    drive->transform().setPosition({0.0f, 0.0f, 99.0f});
    frame();
    EXPECT_FALSE(bridge->endRace);
    drive->transform().setPosition({3.0f, 0.0f, 100.5f});
    frame();
    EXPECT_TRUE(bridge->endRace);
    drive->transform().setPosition({0.0f, 0.0f, 50.0f});  // nothing clears it again
    frame();
    EXPECT_TRUE(bridge->endRace);
}

TEST_F(TouchInputBridgeTest, TheMinimapZoomsOutAtSpeedAndBackInWhenSlow) {
    struct Case {
        float speed;  // km/h
        float size;   // at the start of the frame
        float after;  // one 0.25 s frame later
    };
    const Case cases[] = {
        {150.0f, 150.0f, 152.5f},  // fast: out at 10 a second
        {150.0f, 349.0f, 351.5f},  // still below 350 at the start of the frame: one more step
        {150.0f, 350.0f, 350.0f},  // at the bound: stays
        {150.0f, 400.0f, 400.0f},  // beyond it: stays
        {100.0f, 300.0f, 297.5f},  // exactly 100 counts as slow: in
        {50.0f, 150.0f, 150.0f},   // at the near bound: stays
        {50.0f, 120.0f, 120.0f},   // below it: stays
    };
    for (const Case& c : cases) {
        speed = c.speed;
        minimap->orthographicSize = c.size;
        frame(0.25f);
        EXPECT_FLOAT_EQ(minimap->orthographicSize, c.after) << c.speed << " " << c.size;
    }
}

}  // namespace
}  // namespace lanesplit
