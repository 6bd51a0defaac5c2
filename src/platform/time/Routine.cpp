/*
 * Notes when a sequence starts waiting and tells whether it may go on. arm runs as the coroutine
 * suspends, and due compares the stored values with the clock, so bindClock must come before the
 * first wait.
 */
#include "platform/time/Routine.h"

#include "platform/time/Time.h"

namespace lanesplit {

void Routine::promise_type::arm(WaitSeconds wait) {
    waitKind = WaitKind::ScaledSeconds;
    wakeAt = clock->frameTime() + double(wait.seconds);
    armedFrame = clock->frameCount();
}

void Routine::promise_type::arm(WaitRealSeconds wait) {
    waitKind = WaitKind::RealSeconds;
    wakeAt = clock->unscaledTime() + double(wait.seconds);
    armedFrame = clock->frameCount();
}

void Routine::promise_type::arm(NextFrame) {
    waitKind = WaitKind::Frame;
    armedFrame = clock->frameCount();
}

bool Routine::promise_type::due() const {
    // Even a wait of zero seconds lasts until the next frame.
    if (clock->frameCount() <= armedFrame) return false;
    switch (waitKind) {
        case WaitKind::ScaledSeconds:
            return clock->frameTime() + 1e-9 >= wakeAt;
        case WaitKind::RealSeconds:
            return clock->unscaledTime() + 1e-9 >= wakeAt;
        case WaitKind::Frame:
        case WaitKind::None:
            return true;
    }
    return true;
}

}  // namespace lanesplit
