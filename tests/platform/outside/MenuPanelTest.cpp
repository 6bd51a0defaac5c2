#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"
#include "platform/outside/MenuPanel.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A column of three buttons at (100, 100), 200 x 40 each and 10 apart; the middle one a choice.
class MenuPanelTest : public ::testing::Test {
protected:
    Engine engine;
    MenuPanel* panel = nullptr;
    int activations = 0;
    void SetUp() override {
        panel = &engine.scene().createObject("menu").addComponent<MenuPanel>([](MenuPanel& p) {
            p.buttons = {"Start", "Paint", "Back"};
            p.values = {"", "red", ""};
            p.offset = {100.0f, 100.0f};
            p.buttonSize = {200.0f, 40.0f};
            p.spacing = 10.0f;
        });
        panel->OnActivate.addListener([this] { ++activations; });
        engine.runFrame(kFrame);  // the frame it comes on in
    }
    void key(KeyCode code, KeyCode held = KeyCode::None) {
        Input& input = engine.service<Input>();
        input.pressKey(held);
        input.pressKey(code);
        engine.runFrame(kFrame);
        input.releaseKey(code);
        input.releaseKey(held);
    }
};

TEST_F(MenuPanelTest, KeysMoveTheFocusStepAChoiceAndActivate) {
    key(KeyCode::DownArrow);
    EXPECT_EQ(panel->focus, 1);
    key(KeyCode::LeftArrow);
    EXPECT_EQ(panel->stepped, 1);
    EXPECT_EQ(panel->step, -1);
    key(KeyCode::Return);  // on a choice Enter steps it on
    EXPECT_EQ(panel->step, 1);
    EXPECT_EQ(activations, 0);
    key(KeyCode::Tab);
    EXPECT_EQ(panel->focus, 2);
    key(KeyCode::Tab);  // wraps round
    EXPECT_EQ(panel->focus, 0);
    key(KeyCode::Tab, KeyCode::LeftShift);
    EXPECT_EQ(panel->focus, 2);
    key(KeyCode::Space);
    EXPECT_EQ(panel->activated, 2);
    EXPECT_EQ(activations, 1);
    key(KeyCode::Escape);
    EXPECT_TRUE(panel->back);
    engine.runFrame(kFrame);
    EXPECT_FALSE(panel->back);
    EXPECT_EQ(panel->activated, -1);
}

// The Return that switches a panel on does not work it in the same frame.
TEST_F(MenuPanelTest, IgnoresTheKeysOfTheFrameItComesOnIn) {
    panel->gameObject().setActive(false);
    engine.runFrame(kFrame);
    panel->gameObject().setActive(true);
    key(KeyCode::Return);
    EXPECT_EQ(activations, 0);
    key(KeyCode::Return);
    EXPECT_EQ(activations, 1);
}

// A touch focuses and works the button under it: on a choice its left quarter steps back. A mouse
// click pressed and let go between two frames counts as a tap.
TEST_F(MenuPanelTest, ATouchOrAQuickClickWorksTheButtonUnderIt) {
    TouchScreen& screen = engine.service<TouchScreen>();
    screen.touchDown(1, {120.0f, 170.0f});  // Paint, its left quarter
    engine.runFrame(kFrame);
    EXPECT_EQ(panel->focus, 1);
    EXPECT_EQ(panel->stepped, 1);
    EXPECT_EQ(panel->step, -1);
    screen.touchUp(1);
    engine.runFrame(kFrame);
    EXPECT_EQ(panel->stepped, -1);  // held or lifted, only the touch's coming down works it

    screen.setMousePosition({150.0f, 220.0f});  // Back
    Input& input = engine.service<Input>();
    input.pressKey(KeyCode::Mouse0);
    input.releaseKey(KeyCode::Mouse0);
    engine.runFrame(kFrame);
    EXPECT_EQ(panel->activated, 2);
    EXPECT_EQ(activations, 1);
}

}  // namespace
}  // namespace lanesplit
