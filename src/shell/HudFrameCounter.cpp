/*
 * Counts a frame once by remembering the last number reported.
 */
#include "shell/HudFrameCounter.h"

namespace lanesplit {

void HudFrameCounter::drawn(long long frame) {
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    ++frames_;
}

}  // namespace lanesplit
