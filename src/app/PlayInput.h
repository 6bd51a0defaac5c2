#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "app/PlayInputEvent.h"

namespace lanesplit {

class Engine;

// The play window's input seam: SDL's events become PlayInputEvents, which apply() feeds to the
// engine's input and touch screen.
//
// - Keys are keys. The mouse is a touch: its position in the window, scaled to the GUI's size, is
//   the touch screen's mouse position, and its buttons are Mouse0..Mouse2. SDL's finger events are
//   touches (several at once); the mouse events SDL makes from them are dropped.
// - Dragging (a mouse button held, or one finger alone) and the gamepad's right stick feed the
//   pointer axes "Mouse X" and "Mouse Y", summed over the frame.
// - A game controller (the first one plugged in): the left stick feeds "Horizontal", the right
//   trigger less the left "Vertical", and its buttons press the keys in kPadKeys. Unplugging it
//   releases what it held and zeroes its axes, so keys and touches go on working.
class PlayInput {
public:
    // Pointer axis units per pixel dragged.
    static constexpr float kDragScale = 0.1f;
    // Pointer axis units per second with the right stick fully over (about 1000 pixels a second).
    static constexpr float kStickDragRate = 100.0f;
    // Share of a stick's travel that reads as centred.
    static constexpr float kDeadZone = 0.15f;

    struct PadKey {
        SDL_GameControllerButton button;
        KeyCode key;
        const char* meaning;  // for the help text
    };
    static const std::vector<PadKey>& padKeys();

    PlayInput(int guiWidth, int guiHeight, int windowWidth, int windowHeight);
    ~PlayInput();
    PlayInput(const PlayInput&) = delete;
    PlayInput& operator=(const PlayInput&) = delete;

    void setWindowSize(int width, int height);
    // The events an SDL event makes, appended to `out`.
    void translate(const SDL_Event& event, std::vector<PlayInputEvent>& out);
    // Once a frame after the window's events: the gamepad's axes and the frame's drag.
    void frame(float realDelta, std::vector<PlayInputEvent>& out);
    bool hasGamepad() const { return pad_ != nullptr; }

    static void apply(Engine& engine, const PlayInputEvent& event);
    static std::optional<KeyCode> keyFor(SDL_Scancode code);

private:
    Vector2 toGui(float windowX, float windowY) const;
    void openPad(int deviceIndex);
    void closePad(std::vector<PlayInputEvent>& out);
    int fingerFor(SDL_FingerID finger, bool create);

    int guiWidth_;
    int guiHeight_;
    int windowWidth_;
    int windowHeight_;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    std::vector<KeyCode> padHeld_;  // keys the pad holds down
    struct Finger {
        SDL_FingerID sdl;
        int id;
    };
    std::vector<Finger> fingers_;  // fingers on the screen
    int nextFinger_ = 1;
    int mouseButtons_ = 0;  // mouse buttons held
    float dragX_ = 0.0f;    // pixels dragged this frame
    float dragY_ = 0.0f;
};

}  // namespace lanesplit
