#pragma once

#include <span>
#include <vector>

#include "platform/engine/Service.h"
#include "platform/gui/Rect.h"
#include "platform/input/InputObserver.h"
#include "platform/input/Touch.h"

namespace lanesplit {

// The touches on the screen, as the game reads them each frame. A host (the CLI, a test, a window)
// puts fingers down, moves and lifts them between frames; the left mouse button held counts as one
// more touch at the mouse position, with the finger id kMouseFingerId (a click pressed and let go
// between two frames is a tap there). A touch that ended (or was
// cancelled) is read for the frame in which it ended and then dropped; the others read Stationary
// from the next frame on unless moved again. A finger lifted in the same frame it came down (a tap
// quicker than a frame) is read down for that frame and ended in the next, so no tap goes unseen.
//
// Positions are GUI pixels from the top left of the screen, the space on-screen buttons are laid
// out in, so a host can press a button by touching a point inside its rectangle.
class TouchScreen : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Input;
    static constexpr int kMouseFingerId = -1;
    explicit TouchScreen(Engine& engine);

    // This frame's touches, in the order they came down.
    std::span<const Touch> touches() const { return {touches_.data(), touches_.size()}; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // True when a touch still on the screen (not ended or cancelled) lies inside the rectangle.
    bool anyTouchIn(const Rect& rect) const;
    // True when a touch came down inside the rectangle this frame.
    bool touchBeganIn(const Rect& rect) const;
    // Touches that came down since the engine started, the mouse's included.
    long long touchesBegun() const { return touchesBegun_; }

    // Host side. A finger already down is moved by touchDown; lifting an unknown finger does nothing.
    void touchDown(int fingerId, Vector2 position);
    void touchMove(int fingerId, Vector2 position);
    void touchUp(int fingerId);
    void cancelAll();
    Vector2 mousePosition() const { return mousePosition_; }
    void setMousePosition(Vector2 position) {
        if (observer_) observer_->mouseMoved(position);
        mousePosition_ = position;
    }
    // Told of every touchDown, touchMove, touchUp, cancelAll and setMousePosition; null for none.
    void setObserver(InputObserver* observer) { observer_ = observer; }

    // The mouse button's state becomes the mouse touch.
    void frameStart() override;
    void frameEnd() override;

private:
    Touch* find(int fingerId);

    std::vector<Touch> touches_;
    std::vector<int> tapsToEnd_;  // fingers lifted in the frame they came down
    Vector2 mousePosition_;
    long long touchesBegun_ = 0;
    InputObserver* observer_ = nullptr;
};

}  // namespace lanesplit
