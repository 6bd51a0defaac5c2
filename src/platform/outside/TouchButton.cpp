/*
 * Derives the button's state from the touches and from the previous frame's held. Touch test and
 * drawing both take their rectangle from screenRect, so they agree after the screen size changes.
 */
#include "platform/outside/TouchButton.h"

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/TouchScreen.h"
#include "platform/math/Mathf.h"

namespace lanesplit {

Rect TouchButton::screenRect() const {
    const Gui& gui = engine().service<Gui>();
    return {anchor.x * static_cast<float>(gui.screenWidth()) + offset.x,
            anchor.y * static_cast<float>(gui.screenHeight()) + offset.y, size.x, size.y};
}

void TouchButton::update() {
    // Saved before held is overwritten, because pressed and released are the differences between
    // two frames.
    const bool wasHeld = held;
    held = engine().service<TouchScreen>().anyTouchIn(screenRect());
    pressed = held && !wasHeld;
    released = wasHeld && !held;
    if (pressed) ++presses_;
    if (!held) {
        input = 0.0f;
        return;
    }
    // With riseRate 4 and frames of 0.05 s, input gains 0.2 a frame and is full after five.
    input = riseRate > 0.0f ? Mathf::moveTowards(input, 1.0f, riseRate * time().deltaTime()) : 1.0f;
}

void TouchButton::onGui() {
    Gui& gui = engine().service<Gui>();
    gui.box(screenRect(), label);
}

void TouchButton::visitFields(FieldVisitor& v) {
    v.field("anchor", anchor);
    v.field("offset", offset);
    v.field("size", size);
    v.field("riseRate", riseRate);
    v.field("label", label);
    v.field("input", input);
    v.field("pressed", pressed);
    v.field("held", held);
    v.field("released", released);
}

}  // namespace lanesplit
