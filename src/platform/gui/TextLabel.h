#pragma once

#include <string>

#include "platform/gui/Rect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// A text label of the screen interface (a HUD text element), drawn in every GUI pass as a label
// in the "label" style at its font size and colour. It sits at `rect`, measured from the point of
// the screen that `anchor` gives as shares of its width and height, so a label at
// the right edge stays there on any screen.
class TextLabel : public ComponentOf<TextLabel> {
public:
    std::string text;
    int fontSize = 14;  // points
    Color color = Color::white();
    Vector2 anchor;  // shares of the screen's width and height the rect is measured from, 0..1
    Rect rect;       // GUI pixels from the anchor

    // Where the label is drawn on a screen of the size, GUI pixels from the top left.
    Rect screenRect(float screenWidth, float screenHeight) const;

    void onGui() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
