#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayInput.h"
#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"
#include "platform/outside/MenuPanel.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"
#include "scenes/Highway.h"
#include "scenes/ProvingGround.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// SDL's virtual game controller (no device, no display needed) feeding the play window's input
// seam, which feeds an engine: what a player with a gamepad does.
class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        registerBuiltInScenes(engine.scenes());
    }
    void TearDown() override {
        if (stick) SDL_JoystickClose(stick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_Quit();
    }
    // One frame of the window: SDL's events through the seam, then the engine's frame.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            events.clear();
            SDL_Event event;
            while (SDL_PollEvent(&event)) input.translate(event, events);
            input.frame(kFrame, events);
            for (const PlayInputEvent& e : events) PlayInput::apply(engine, e);
            engine.runFrame(kFrame);
        }
    }
    void button(SDL_GameControllerButton which) {
        SDL_JoystickSetVirtualButton(stick, which, 1);
        frames(2);
        SDL_JoystickSetVirtualButton(stick, which, 0);
        frames(2);
    }

    Engine engine;
    PlayInput input{800, 600, 1280, 720};
    std::vector<PlayInputEvent> events;
    int device = -1;
    SDL_Joystick* stick = nullptr;
};

// The left stick steers and the right trigger opens the throttle; unplugged, the pad lets go of
// both and the keyboard rides on.
TEST_F(Gamepad, TheStickSteersATriggerAcceleratesAndUnpluggingLeavesTheKeys) {
    ASSERT_TRUE(engine.loadSceneNow(ProvingGround::kName));
    frames(2);
    ASSERT_TRUE(input.hasGamepad());
    const controlHub* hub = engine.scene().findObjectOfType<controlHub>();
    ASSERT_NE(hub, nullptr);
    const GameObject* bike = engine.scene().find("bike");
    ASSERT_NE(bike, nullptr);
    const Vector3 start = bike->transform().position();

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frames(120);
    EXPECT_FLOAT_EQ(hub->Horizontal, 1.0f);
    EXPECT_GT(hub->Vertical, 0.5f);  // the keyboard input's own throttle scale
    EXPECT_GT((bike->transform().position() - start).magnitude(), 3.0f);

    SDL_JoystickClose(stick);
    stick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    frames(2);
    EXPECT_FALSE(input.hasGamepad());
    EXPECT_FLOAT_EQ(hub->Horizontal, 0.0f);
    EXPECT_FLOAT_EQ(hub->Vertical, 0.0f);
    engine.service<Input>().pressKey(KeyCode::W);
    frames(2);
    EXPECT_GT(hub->Vertical, 0.5f);
}

// The garage's race menu walked with the pad: up to Place, right to the next place, down to
// Start, A to ride there.
TEST_F(Gamepad, WalksTheRaceMenu) {
    ASSERT_TRUE(engine.loadSceneNow(Garage::kName));
    frames(2);
    ASSERT_TRUE(input.hasGamepad());
    button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    const MenuPanel* panel = engine.scene().findObjectOfType<MenuPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->focus, 2);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(panel->values[2], "the highway");
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(engine.activeSceneName(), Highway::kName);
}

// The mouse is a touch at its window position scaled to the GUI: a press at window pixel
// (640, 360) of 1280 x 720 is at GUI (400, 300) of 800 x 600; two fingers are two touches.
TEST(PlayInput, TheMouseAndFingersAreTouchesInGuiPixels) {
    Engine engine;
    PlayInput input{800, 600, 1280, 720};
    std::vector<PlayInputEvent> events;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 640;
    press.button.y = 360;
    input.translate(press, events);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    input.translate(finger, events);
    finger.tfinger.fingerId = 9;
    finger.tfinger.x = 0.75f;
    input.translate(finger, events);
    for (const PlayInputEvent& e : events) PlayInput::apply(engine, e);
    engine.runFrame(kFrame);
    const TouchScreen& touches = engine.service<TouchScreen>();
    ASSERT_EQ(touches.touchCount(), 3);
    bool mouse = false;
    for (const Touch& touch : touches.touches()) {
        if (touch.fingerId != TouchScreen::kMouseFingerId) continue;
        mouse = true;
        EXPECT_FLOAT_EQ(touch.position.x, 400.0f);
        EXPECT_FLOAT_EQ(touch.position.y, 300.0f);
    }
    EXPECT_TRUE(mouse);
    EXPECT_TRUE(touches.anyTouchIn({190.0f, 290.0f, 20.0f, 20.0f}));  // the first finger at (200, 300)
    EXPECT_TRUE(touches.anyTouchIn({590.0f, 290.0f, 20.0f, 20.0f}));  // the second at (600, 300)
}

}  // namespace
}  // namespace lanesplit

namespace lanesplit {
namespace {

float fed(const std::vector<PlayInputEvent>& events, const char* axis) {
    float value = 0.0f;
    for (const PlayInputEvent& e : events) {
        if (e.kind == PlayInputEvent::Kind::Axis && std::string(e.axis) == axis) value = e.value;
    }
    return value;
}

// Dragging turns the views that read the pointer axes: the mouse with a button held, or one finger
// alone (0.1 of a 1280-pixel window is 128 pixels, 12.8 units); a pointer only moved, or two
// fingers moving (a pinch, buttons held), drags nothing.
TEST(PlayInput, AMouseDragOrOneFingerFeedsThePointerAxes) {
    PlayInput input{800, 600, 1280, 720};
    std::vector<PlayInputEvent> events;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.xrel = 50;
    input.translate(move, events);
    input.frame(kFrame, events);
    EXPECT_FLOAT_EQ(fed(events, "Mouse X"), 0.0f);

    events.clear();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    input.translate(press, events);
    input.translate(move, events);
    input.translate(move, events);
    input.frame(kFrame, events);
    EXPECT_FLOAT_EQ(fed(events, "Mouse X"), 100.0f * PlayInput::kDragScale);
    press.type = SDL_MOUSEBUTTONUP;
    input.translate(press, events);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    input.translate(finger, events);
    events.clear();
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.dx = 0.1f;
    input.translate(finger, events);
    input.frame(kFrame, events);
    EXPECT_NEAR(fed(events, "Mouse X"), 12.8f, 1e-4f);

    SDL_Event second = finger;
    second.type = SDL_FINGERDOWN;
    second.tfinger.fingerId = 4;
    input.translate(second, events);
    events.clear();
    input.translate(finger, events);
    input.frame(kFrame, events);
    EXPECT_FLOAT_EQ(fed(events, "Mouse X"), 0.0f);
}

}  // namespace
}  // namespace lanesplit
