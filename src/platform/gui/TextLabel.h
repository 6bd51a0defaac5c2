#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// A text label of the screen interface (a HUD text element).
class TextLabel : public ComponentOf<TextLabel> {
public:
    std::string text;
    int fontSize = 14;  // points
    Color color = Color::white();

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
