#pragma once

namespace lanesplit {

// Where a touch is in its life during the current frame.
enum class TouchPhase {
    Began,       // the finger came down this frame
    Moved,       // it moved since the last frame
    Stationary,  // it stayed where it was
    Ended,       // it left the screen this frame
    Canceled     // the host gave it up (the window lost focus, for example)
};

}  // namespace lanesplit
