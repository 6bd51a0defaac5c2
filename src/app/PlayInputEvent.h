#pragma once

#include "platform/input/KeyCode.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// One thing the player did, in the engine's terms: what the play window's events (keys, mouse,
// fingers, gamepad) become before they reach the engine. PlayInput makes them and applies them; a
// host can keep them (a recording) or make them itself (a replay, a test).
struct PlayInputEvent {
    enum class Kind {
        KeyDown,    // key pressed (a mouse button is Mouse0..Mouse2)
        KeyUp,      // key released
        Pointer,    // the mouse is at position
        TouchDown,  // finger came down at position
        TouchMove,  // finger moved to position
        TouchUp,    // finger lifted
        Axis,       // axis fed value
    };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;  // KeyDown, KeyUp
    int finger = 0;               // touches
    Vector2 position;             // Pointer and touches: GUI pixels from the top left
    const char* axis = nullptr;   // Axis: the axis's name, text that lives as long as the program
    float value = 0.0f;           // Axis: the fed value
};

}  // namespace lanesplit
