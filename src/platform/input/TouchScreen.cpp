#include "platform/input/TouchScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace lanesplit {

namespace {

bool onScreen(const Touch& touch) { return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled; }

// A position a host hands over; anything not finite lands at the origin rather than in a rectangle test.
Vector2 finite(Vector2 position) {
    return {std::isfinite(position.x) ? position.x : 0.0f, std::isfinite(position.y) ? position.y : 0.0f};
}

}  // namespace

TouchScreen::TouchScreen(Engine& engine) : Service(engine) {
    touches_.reserve(10);
    tapsToEnd_.reserve(10);
}

bool TouchScreen::anyTouchIn(const Rect& rect) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const Touch& touch) { return onScreen(touch) && rect.contains(touch.position); });
}

bool TouchScreen::touchBeganIn(const Rect& rect) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](const Touch& touch) {
        return touch.phase == TouchPhase::Began && rect.contains(touch.position);
    });
}

// Skips ended and cancelled touches, so a finger that lifts and lands again within one frame gets
// a second entry beside its ended one.
Touch* TouchScreen::find(int fingerId) {
    for (Touch& touch : touches_) {
        if (touch.fingerId == fingerId && onScreen(touch)) return &touch;
    }
    return nullptr;
}

void TouchScreen::touchDown(int fingerId, Vector2 position) {
    if (observer_) observer_->touchDown(fingerId, position);
    InputObserver* observer = observer_;
    observer_ = nullptr;  // the move below is part of this call
    if (find(fingerId)) {
        std::erase(tapsToEnd_, fingerId);  // down again before its tap ended: it stays down
        touchMove(fingerId, position);
        observer_ = observer;
        return;
    }
    observer_ = observer;
    touches_.push_back({fingerId, finite(position), TouchPhase::Began});
    ++touchesBegun_;
}

void TouchScreen::touchMove(int fingerId, Vector2 position) {
    if (observer_) observer_->touchMoved(fingerId, position);
    Touch* touch = find(fingerId);
    if (!touch) return;
    const Vector2 to = finite(position);
    if (to == touch->position) return;
    touch->position = to;
    // A touch that came down this frame stays Began however it moves before the frame reads it.
    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
}

void TouchScreen::touchUp(int fingerId) {
    if (observer_) observer_->touchUp(fingerId);
    Touch* touch = find(fingerId);
    if (!touch) return;
    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Ended;
    else if (std::find(tapsToEnd_.begin(), tapsToEnd_.end(), fingerId) == tapsToEnd_.end())
        tapsToEnd_.push_back(fingerId);
}

void TouchScreen::cancelAll() {
    if (observer_) observer_->touchesCancelled();
    for (Touch& touch : touches_) {
        if (onScreen(touch)) touch.phase = TouchPhase::Canceled;
    }
}

void TouchScreen::frameStart() {
    const Input* input = engine().findService<Input>();
    const bool held = input && input->getMouseButton(0);
    // A click quicker than a frame (pressed and let go since the last one) is a tap.
    const bool tapped = !held && input && input->getMouseButtonDown(0);
    const bool down = find(kMouseFingerId) != nullptr;
    if ((held || tapped) && !down) touchDown(kMouseFingerId, mousePosition_);
    else if (held) touchMove(kMouseFingerId, mousePosition_);
    else if (down) touchUp(kMouseFingerId);
    if (tapped) touchUp(kMouseFingerId);
}

void TouchScreen::frameEnd() {
    std::erase_if(touches_, [](const Touch& touch) { return !onScreen(touch); });
    for (Touch& touch : touches_) touch.phase = TouchPhase::Stationary;
    // Must follow the change to Stationary: on a Began touch, touchUp would queue the finger again
    // instead of setting Ended. The Ended phase set here is what the next frame reads.
    for (const int finger : tapsToEnd_) touchUp(finger);
    tapsToEnd_.clear();
}

}  // namespace lanesplit
