#pragma once

#include <string>

#include "platform/gui/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// An on-screen button of the touch controls. Its rectangle is laid out in GUI pixels for the
// screen size: a corner anchored at a share of the screen's width and height, moved by a pixel
// offset, of a pixel size. Every frame it reads the engine's touches (the mouse counts as one):
// held while a touch lies inside it; `input` then rises towards 1 at `riseRate` per second and
// drops back to 0 the frame the button is let go. It draws itself in the GUI pass as a box.
class TouchButton : public ComponentOf<TouchButton> {
public:
    Vector2 anchor;         // share of the screen width and height of the top-left corner, 0..1
    Vector2 offset;         // GUI pixels added to the anchored corner
    Vector2 size;           // GUI pixels, width and height
    float riseRate = 0.0f;  // 1/s: input gained per second held; 0 or below: full at once
    std::string label;      // text drawn on the button

    float input = 0.0f;     // 0..1, read by the touch bridge
    bool pressed = false;   // a touch came onto the button this frame
    bool held = false;      // a touch lies on the button
    bool released = false;  // the button was let go this frame

    // The button's rectangle for the current screen size.
    Rect screenRect() const;
    // Times the button went from free to held.
    int presses() const { return presses_; }

    void update() override;
    void onGui() override;
    void visitFields(FieldVisitor& v) override;

private:
    int presses_ = 0;
};

}  // namespace lanesplit
