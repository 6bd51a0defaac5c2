/*
 * Draws a string into the GUI pass at an anchored position, multiplying the shared tint by its own
 * colour for that one call and then restoring it.
 */
#include "platform/gui/TextLabel.h"

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"

namespace lanesplit {

Rect TextLabel::screenRect(float screenWidth, float screenHeight) const {
    // With anchor.x 1 and rect.x -120, an 800-pixel-wide screen puts the left edge at 680.
    return {anchor.x * screenWidth + rect.x, anchor.y * screenHeight + rect.y, rect.width, rect.height};
}

void TextLabel::onGui() {
    if (text.empty()) return;
    Gui& gui = engine().service<Gui>();
    // A copy, so the font size set next does not change the skin's own style.
    GuiStyle style = gui.skin().label();
    style.fontSize = fontSize;
    const Color tint = gui.color;
    gui.color = {tint.r * color.r, tint.g * color.g, tint.b * color.b, tint.a * color.a};
    gui.label(screenRect(static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())), text, style);
    gui.color = tint;
}

void TextLabel::visitFields(FieldVisitor& v) {
    v.field("text", text);
    v.field("fontSize", fontSize);
    v.field("color", color);
    v.field("anchor", anchor);
    v.beginGroup("rect");
    v.field("x", rect.x);
    v.field("y", rect.y);
    v.field("width", rect.width);
    v.field("height", rect.height);
    v.endGroup();
}

}  // namespace lanesplit
