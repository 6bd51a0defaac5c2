/*
 * Feeds key, axis and mouse states into the Input service and checks what is read back. The edge
 * tests feed first and then run a frame, in which a watching component notes what its update()
 * sees; the end of the frame clears the edges but not held keys. The axis and button tests mostly
 * ask the service directly, since fed values can be read without a frame between. The last test
 * checks the key names in both directions.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"

namespace lanesplit {
namespace {

// Records what the every-frame handler sees of one key.
class KeyWatcher : public ComponentOf<KeyWatcher> {
public:
    KeyCode key = KeyCode::R;
    bool held = false;
    bool down = false;
    bool up = false;
    int downFrames = 0;
    void update() override {
        Input& input = engine().service<Input>();
        held = input.getKey(key);
        down = input.getKeyDown(key);
        up = input.getKeyUp(key);
        // Counts the frames with a press edge rather than the frames held, so one long press adds
        // 1.
        if (down) ++downFrames;
    }
};

class InputFeed : public ::testing::Test {
protected:
    Engine engine;
    Input& input = engine.service<Input>();
    KeyWatcher& watcher = engine.scene().createObject("watcher").addComponent<KeyWatcher>();
};

TEST_F(InputFeed, PressAndReleaseEdgesLastExactlyOneFrame) {
    input.pressKey(KeyCode::R);
    engine.runFrame(0.02f);
    EXPECT_TRUE(watcher.held);
    EXPECT_TRUE(watcher.down);

    engine.runFrame(0.02f);  // still held: no new edge
    EXPECT_TRUE(watcher.held);
    EXPECT_FALSE(watcher.down);

    input.pressKey(KeyCode::R);  // pressing a held key again is no new press
    engine.runFrame(0.02f);
    EXPECT_FALSE(watcher.down);

    input.releaseKey(KeyCode::R);
    engine.runFrame(0.02f);
    EXPECT_FALSE(watcher.held);
    EXPECT_TRUE(watcher.up);

    engine.runFrame(0.02f);
    EXPECT_FALSE(watcher.up);
    // Five frames and two calls to pressKey() still make a single press.
    EXPECT_EQ(watcher.downFrames, 1);
}

TEST_F(InputFeed, ATapWithinOneFrameShowsBothEdgesThatFrame) {
    input.pressKey(KeyCode::R);
    input.releaseKey(KeyCode::R);
    engine.runFrame(0.02f);
    // The edges are kept apart from the held state. A tap shorter than a frame would be lost to a
    // handler that looked at the held state alone.
    EXPECT_TRUE(watcher.down);
    EXPECT_TRUE(watcher.up);
    EXPECT_FALSE(watcher.held);
}

TEST_F(InputFeed, AxesCombineFedValuesAndBoundKeys) {
    struct Row {
        float fed;
        KeyCode key;
        float expected;
    };
    const Row rows[] = {
        {0.0f, KeyCode::None, 0.0f},        // nothing fed, no key
        {0.5f, KeyCode::None, 0.5f},        // a fed value as it is
        {0.0f, KeyCode::W, 1.0f},           // W drives Vertical up
        {0.0f, KeyCode::DownArrow, -1.0f},  // the down arrow drives it down
        {0.5f, KeyCode::UpArrow, 1.0f},     // sum clamped to 1
        {-0.4f, KeyCode::W, 0.6f},          // fed and key add up
    };
    for (const Row& row : rows) {
        input.setAxis("Vertical", row.fed);
        input.pressKey(row.key);
        // A bound key adds 1 or -1 to the fed value and the sum is clamped: 0.5 + 1 gives 1, while
        // -0.4 + 1 = 0.6 stays as it is.
        EXPECT_FLOAT_EQ(input.getAxis("Vertical"), row.expected) << keyCodeName(row.key) << " " << row.fed;
        // Without the release, W from the third row would still be held in the fourth and cancel
        // the down arrow.
        input.releaseKey(row.key);
    }
    EXPECT_FLOAT_EQ(input.getAxis("no such axis"), 0.0f);
}

TEST_F(InputFeed, PointerAxesAreMovementsOfOneFrame) {
    input.setAxis("Mouse X", 12.5f);  // not clamped to -1..1
    input.setAxis("Horizontal", 0.25f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 12.5f);
    engine.runFrame(0.02f);
    // A movement belongs to the frame it was fed for; if it stayed, one mouse move would go on
    // turning the view in each later frame.
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.25f);  // a held axis keeps its value
}

TEST_F(InputFeed, MouseButtonsAndCursorLock) {
    input.pressKey(KeyCode::Mouse1);
    // Button numbers count from 0, so Mouse1 is button 1 and leaves button 0 untouched.
    EXPECT_TRUE(input.getMouseButton(1));
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButton(7));  // no such button
    EXPECT_EQ(input.cursorLockMode(), CursorLockMode::None);
    input.setCursorLockMode(CursorLockMode::Locked);
    EXPECT_EQ(input.cursorLockMode(), CursorLockMode::Locked);
}

TEST(KeyCodeNames, RoundTripAndIgnoreCase) {
    EXPECT_EQ(keyCodeFromName("RightShift"), KeyCode::RightShift);
    EXPECT_EQ(keyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(keyCodeFromName("Alpha2"), KeyCode::Alpha2);
    EXPECT_EQ(keyCodeFromName("nonsense"), KeyCode::None);
    // Goes through each code from 0 up to Count, so a key without a name of its own, or two keys
    // sharing one, would fail here.
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
        EXPECT_EQ(keyCodeFromName(keyCodeName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k));
    }
}

}  // namespace
}  // namespace lanesplit
