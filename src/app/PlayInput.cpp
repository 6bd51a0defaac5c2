/*
 * Turns SDL events into PlayInputEvents and carries those into the engine. During a frame
 * translate() takes the SDL events one by one, appending keys, pointer moves and touches straight
 * away but only adding up drag distances. frame() then runs once, turns the summed drag and the
 * pad's sticks and triggers into axis events, and clears the sums. apply() hands an event to Input
 * or TouchScreen and needs no PlayInput object. Between calls the object remembers fingers, mouse
 * buttons and pad keys that are down, so a release can be matched with its press.
 */
#include "app/PlayInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"

namespace lanesplit {

namespace {

// SDL axes run from -32768 to 32767, so the lowest reading divides to just under -1 and stick()
// has to clamp it.
constexpr float kAxisFull = 32767.0f;

// A stick's reading, -1..1, with its centre's dead zone taken out.
float stick(Sint16 raw) {
    const float value = std::clamp(static_cast<float>(raw) / kAxisFull, -1.0f, 1.0f);
    if (std::fabs(value) < PlayInput::kDeadZone) return 0.0f;
    // Stretches the travel left outside the dead zone over the full 0..1, so the output grows from
    // 0 at the edge instead of jumping to 0.15. A reading of 0.575 gives (0.575 - 0.15) / 0.85 =
    // 0.5, and copysign puts the direction back.
    return std::copysign((std::fabs(value) - PlayInput::kDeadZone) / (1.0f - PlayInput::kDeadZone), value);
}

PlayInputEvent key(PlayInputEvent::Kind kind, KeyCode code) {
    PlayInputEvent event;
    event.kind = kind;
    event.key = code;
    return event;
}

// Keeps the pointer, not a copy of the text, so the name must outlive the event; the callers here
// pass string literals.
PlayInputEvent axis(const char* name, float value) {
    PlayInputEvent event;
    event.kind = PlayInputEvent::Kind::Axis;
    event.axis = name;
    event.value = value;
    return event;
}

PlayInputEvent touch(PlayInputEvent::Kind kind, int finger, Vector2 position) {
    PlayInputEvent event;
    event.kind = kind;
    event.finger = finger;
    event.position = position;
    return event;
}

}  // namespace

// One table serves both the help text and translate(), which looks a button up here. Two buttons
// may share a key, as B and Start share Escape; padHeld_ stores keys rather than buttons, so
// pressing the second while the first is held sends no second KeyDown.
const std::vector<PlayInput::PadKey>& PlayInput::padKeys() {
    static const std::vector<PadKey> keys = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Space, "A - menu choice / start"},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape, "B - back / return to main menu"},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape, "Start - back / return to main menu"},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::X, "X - rear brake"},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::C, "Y - toggle reverse"},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Z, "Back - ESP on/off"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::Alpha2, "LB - more power"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::R, "RB - restart"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, KeyCode::F, "left stick press - right the pedal bike"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow, "pad up - menu up / throttle"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow, "pad down - menu down / brake"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow, "pad left - choice back / steer"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow, "pad right - choice on / steer"},
    };
    return keys;
}

PlayInput::PlayInput(int guiWidth, int guiHeight, int windowWidth, int windowHeight)
    : guiWidth_(guiWidth), guiHeight_(guiHeight), windowWidth_(windowWidth), windowHeight_(windowHeight) {
    fingers_.reserve(16);
    padHeld_.reserve(padKeys().size());
}

// SDL must still be running here, so the owner has to destroy this object before it calls
// SDL_Quit.
PlayInput::~PlayInput() {
    if (pad_) SDL_GameControllerClose(pad_);
}

void PlayInput::setWindowSize(int width, int height) {
    // At least 1 each way, since toGui() divides by both.
    windowWidth_ = std::max(1, width);
    windowHeight_ = std::max(1, height);
}

// Scales each direction by itself. With a GUI 1920 wide in a window 1280 wide, x = 640 becomes 640
// * 1920 / 1280 = 960.
Vector2 PlayInput::toGui(float windowX, float windowY) const {
    return {windowX * static_cast<float>(guiWidth_) / static_cast<float>(windowWidth_),
            windowY * static_cast<float>(guiHeight_) / static_cast<float>(windowHeight_)};
}

// Maps SDL's finger id to a small number of our own, counted up from 1 and not reused after the
// finger lifts. 0 means an unknown finger, which is why nextFinger_ must not start at 0.
int PlayInput::fingerFor(SDL_FingerID finger, bool create) {
    for (const Finger& known : fingers_) {
        if (known.sdl == finger) return known.id;
    }
    if (!create) return 0;
    fingers_.push_back({finger, nextFinger_});
    return nextFinger_++;
}

void PlayInput::openPad(int deviceIndex) {
    // A pad plugged in while another is open is ignored.
    if (pad_ || !SDL_IsGameController(deviceIndex)) return;
    pad_ = SDL_GameControllerOpen(deviceIndex);
    // SDL's "added" event carries a device index, but its button and removal events carry an
    // instance id, so the id is looked up once here for translate() to compare with.
    if (pad_) padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
}

// Call only while pad_ is open. The key releases and zeros have to be queued here, because with
// pad_ null frame() feeds no stick axis and translate() ignores pad buttons, so nothing later
// would undo what the pad last sent.
void PlayInput::closePad(std::vector<PlayInputEvent>& out) {
    for (KeyCode held : padHeld_) out.push_back(key(PlayInputEvent::Kind::KeyUp, held));
    padHeld_.clear();
    out.push_back(axis("Horizontal", 0.0f));
    out.push_back(axis("Vertical", 0.0f));
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
}

void PlayInput::translate(const SDL_Event& event, std::vector<PlayInputEvent>& out) {
    using Kind = PlayInputEvent::Kind;
    switch (event.type) {
        case SDL_KEYDOWN:
            // Auto-repeat would otherwise look like a fresh press many times a second.
            if (event.key.repeat) return;
            if (auto code = keyFor(event.key.keysym.scancode)) out.push_back(key(Kind::KeyDown, *code));
            return;
        case SDL_KEYUP:
            if (auto code = keyFor(event.key.keysym.scancode)) out.push_back(key(Kind::KeyUp, *code));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events from touches; the finger cases below already handle
            // those.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // One bit per held button: left and right together are binary 11, and releasing the
            // left leaves 10. Motion counts as drag while the mask is not zero.
            mouseButtons_ = down ? mouseButtons_ | 1 << button : mouseButtons_ & ~(1 << button);
            PlayInputEvent at;
            at.kind = Kind::Pointer;
            at.position = toGui(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // The position goes first, so the press that follows is seen where the click happened.
            out.push_back(at);
            out.push_back(key(down ? Kind::KeyDown : Kind::KeyUp,
                              static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)));
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            PlayInputEvent at;
            at.kind = Kind::Pointer;
            at.position = toGui(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            out.push_back(at);
            if (mouseButtons_ != 0) {
                dragX_ += static_cast<float>(event.motion.xrel);
                dragY_ += static_cast<float>(event.motion.yrel);
            }
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as shares of the window, 0..1, so they become window
            // pixels before toGui() scales them.
            const Vector2 at = toGui(event.tfinger.x * static_cast<float>(windowWidth_),
                                     event.tfinger.y * static_cast<float>(windowHeight_));
            // Only a finger coming down gets a new number; a move or lift of a finger that was
            // never seen down yields 0 and is dropped.
            const int id = fingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (id == 0) return;
            if (event.type == SDL_FINGERUP) {
                // The number was fetched above, before this erase, because the TouchUp event still
                // needs it.
                std::erase_if(fingers_, [&](const Finger& f) { return f.sdl == event.tfinger.fingerId; });
                out.push_back(touch(Kind::TouchUp, id, at));
                return;
            }
            // With two or more fingers down nothing is added, so a second finger on a button does
            // not turn the view. A held mouse button also shuts this out, leaving the drag to the
            // mouse.
            if (event.type == SDL_FINGERMOTION && fingers_.size() == 1 && mouseButtons_ == 0) {
                dragX_ += event.tfinger.dx * static_cast<float>(windowWidth_);
                dragY_ += event.tfinger.dy * static_cast<float>(windowHeight_);
            }
            out.push_back(touch(event.type == SDL_FINGERDOWN ? Kind::TouchDown : Kind::TouchMove, id, at));
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openPad(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && event.cdevice.which == padId_) closePad(out);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pad_ || event.cbutton.which != padId_) return;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            for (const PadKey& pad : padKeys()) {
                if (pad.button != event.cbutton.button) continue;
                // Press and release are sent only when they change padHeld_, so a release whose
                // press was not seen produces nothing.
                const auto held = std::find(padHeld_.begin(), padHeld_.end(), pad.key);
                if (down && held == padHeld_.end()) {
                    padHeld_.push_back(pad.key);
                    out.push_back(key(Kind::KeyDown, pad.key));
                } else if (!down && held != padHeld_.end()) {
                    padHeld_.erase(held);
                    out.push_back(key(Kind::KeyUp, pad.key));
                }
            }
            return;
        }
        default:
            return;
    }
}

void PlayInput::frame(float realDelta, std::vector<PlayInputEvent>& out) {
    float dragX = dragX_ * kDragScale;
    // SDL's y grows downwards while the axis grows upwards, hence the minus: 20 pixels up is
    // dragY_ = -20 and gives 2.0.
    float dragY = -dragY_ * kDragScale;
    // Cleared once read, so that movement counts in a single frame.
    dragX_ = 0.0f;
    dragY_ = 0.0f;
    if (pad_) {
        out.push_back(axis("Horizontal", stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX))));
        const float throttle =
            static_cast<float>(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / kAxisFull;
        const float brake =
            static_cast<float>(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / kAxisFull;
        // Triggers rest at 0 and reach 32767, so right full and left half gives about 0.5, and
        // both full cancel to 0.
        out.push_back(axis("Vertical", std::clamp(throttle - brake, -1.0f, 1.0f)));
        // A stick reports a position, not a distance, so it is multiplied by the frame's time to
        // turn at the same speed at any frame rate. Fully over for 0.02 s adds 100 * 0.02 = 2
        // units.
        dragX += stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX)) * kStickDragRate * realDelta;
        dragY -= stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTY)) * kStickDragRate * realDelta;
    }
    if (dragX != 0.0f) out.push_back(axis("Mouse X", dragX));
    if (dragY != 0.0f) out.push_back(axis("Mouse Y", dragY));
}

void PlayInput::apply(Engine& engine, const PlayInputEvent& event) {
    Input& input = engine.service<Input>();
    TouchScreen& touches = engine.service<TouchScreen>();
    switch (event.kind) {
        case PlayInputEvent::Kind::KeyDown:
            input.pressKey(event.key);
            return;
        case PlayInputEvent::Kind::KeyUp:
            input.releaseKey(event.key);
            return;
        case PlayInputEvent::Kind::Pointer:
            touches.setMousePosition(event.position);
            return;
        case PlayInputEvent::Kind::TouchDown:
            touches.touchDown(event.finger, event.position);
            return;
        case PlayInputEvent::Kind::TouchMove:
            touches.touchMove(event.finger, event.position);
            return;
        case PlayInputEvent::Kind::TouchUp:
            touches.touchUp(event.finger);
            return;
        case PlayInputEvent::Kind::Axis:
            // An Axis event built by a host may have no name; it is skipped.
            if (event.axis) input.setAxis(event.axis, event.value);
            return;
    }
}

// Works from scancodes, which are key positions, so the layout the player has set does not move
// the controls. Keys without a match give nullopt, and translate() then emits nothing.
std::optional<KeyCode> PlayInput::keyFor(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        // Relies on the letters being consecutive in both enums: D lies 3 after A in SDL and
        // becomes KeyCode::A + 3. The digits below need the same of Alpha1 to Alpha9.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    }
    switch (code) {
        // SDL places 0 after 9, so it cannot share the offset used for 1 to 9.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        default:
            return std::nullopt;
    }
}

}  // namespace lanesplit
