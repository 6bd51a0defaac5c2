/*
 * Feeds touches and mouse clicks to an on-screen button and checks its layout, its press and
 * release flags and its rising input value. Touch events are queued first and show in the button's
 * fields after the next frame, so each check follows a runFrame. Frames last 0.1 s, which at 4 a
 * second adds 0.4 to the input.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"
#include "platform/outside/TouchButton.h"

namespace lanesplit {
namespace {

// A button anchored at the bottom right: 20 % of the width and 25 % of the height, 10 px in from
// the right and bottom edges. Its input rises at 4 a second.
class TouchButtonTest : public ::testing::Test {
protected:
    Engine engine;
    TouchButton* button = nullptr;
    void SetUp() override {
        button = &engine.scene().createObject("Gas").addComponent<TouchButton>([](TouchButton& b) {
            b.anchor = {0.8f, 0.75f};
            b.offset = {-10.0f, -10.0f};
            // Worked out once for an 800 by 600 screen, so it is a fixed 160 by 150 pixels.
            b.size = {0.2f * 800.0f, 0.25f * 600.0f};
            b.riseRate = 4.0f;
        });
    }
    TouchScreen& screen() { return engine.service<TouchScreen>(); }
};

TEST_F(TouchButtonTest, IsLaidOutForTheScreenSize) {
    // 0.8 * 800 - 10 = 630 and 0.75 * 600 - 10 = 440.
    EXPECT_EQ(button->screenRect(), Rect(630.0f, 440.0f, 160.0f, 150.0f));
    engine.service<Gui>().setScreenSize(1600, 1200);
    // Only the anchor scales with the screen: 0.8 * 1600 - 10 = 1270, while the offset and size
    // stay in pixels.
    EXPECT_EQ(button->screenRect(), Rect(1270.0f, 890.0f, 160.0f, 150.0f));
}

TEST_F(TouchButtonTest, InputRisesWhileHeldAndDropsToZeroOnRelease) {
    screen().touchDown(1, {100.0f, 100.0f});  // elsewhere on the screen
    engine.runFrame(0.1f);
    EXPECT_FALSE(button->held);
    EXPECT_FLOAT_EQ(button->input, 0.0f);
    screen().touchDown(2, {700.0f, 500.0f});
    engine.runFrame(0.1f);
    EXPECT_TRUE(button->pressed);
    EXPECT_TRUE(button->held);
    EXPECT_NEAR(button->input, 0.4f, 1e-5f);
    engine.runFrame(0.1f);
    // The pressed flag lasts a single frame, while held stays on.
    EXPECT_FALSE(button->pressed);
    EXPECT_NEAR(button->input, 0.8f, 1e-5f);
    engine.runFrame(0.1f);
    EXPECT_FLOAT_EQ(button->input, 1.0f);     // never beyond 1
    // Leaving the button counts as a release even though the finger is still down.
    screen().touchMove(2, {200.0f, 500.0f});  // the finger slides off
    engine.runFrame(0.1f);
    EXPECT_TRUE(button->released);
    EXPECT_FLOAT_EQ(button->input, 0.0f);
    EXPECT_EQ(button->presses(), 1);
    // The screen counts both fingers, the button only the one that landed on it.
    EXPECT_EQ(screen().touchesBegun(), 2);
}

TEST_F(TouchButtonTest, ATapQuickerThanAFrameIsReadForOneFrame) {
    screen().touchDown(3, {700.0f, 500.0f});
    // Down and up both arrive before a frame runs, so the touch must outlast its own release to be
    // noticed at all.
    screen().touchUp(3);
    engine.runFrame(0.1f);
    EXPECT_TRUE(button->pressed);
    EXPECT_NEAR(button->input, 0.4f, 1e-5f);
    engine.runFrame(0.1f);
    EXPECT_TRUE(button->released);
    EXPECT_FLOAT_EQ(button->input, 0.0f);
    EXPECT_EQ(screen().touchCount(), 0);
    engine.runFrame(0.1f);
    EXPECT_EQ(button->presses(), 1);
}

TEST_F(TouchButtonTest, TheMouseCountsAsATouch) {
    Input& input = engine.service<Input>();
    // The button covers x from 630 up to but not including 790, and y from 440 up to but not
    // including 590.
    screen().setMousePosition({789.0f, 589.0f});  // the last pixel inside
    input.pressKey(KeyCode::Mouse0);
    engine.runFrame(0.1f);
    EXPECT_TRUE(button->held);
    ASSERT_EQ(screen().touchCount(), 1);
    // The mouse has a finger id of its own, which tells it apart from real touches.
    EXPECT_EQ(screen().touches()[0].fingerId, TouchScreen::kMouseFingerId);
    input.releaseKey(KeyCode::Mouse0);
    engine.runFrame(0.1f);
    EXPECT_FALSE(button->held);
    EXPECT_FLOAT_EQ(button->input, 0.0f);
    screen().setMousePosition({790.0f, 590.0f});  // the right and bottom edges lie outside
    input.pressKey(KeyCode::Mouse0);
    engine.runFrame(0.1f);
    EXPECT_FALSE(button->held);
}

}  // namespace
}  // namespace lanesplit
