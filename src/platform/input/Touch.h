#pragma once

#include "platform/input/TouchPhase.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// One finger on the screen, as the game reads it this frame.
struct Touch {
    int fingerId = 0;                      // stable for the touch's life
    Vector2 position;                      // GUI pixels from the top left of the screen
    TouchPhase phase = TouchPhase::Began;  // this frame's phase
};

}  // namespace lanesplit
