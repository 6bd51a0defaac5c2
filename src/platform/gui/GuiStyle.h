#pragma once

#include <string>

#include "platform/math/Color.h"

namespace lanesplit {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// How a GUI item's text is drawn. A plain value: a pass copies a skin style and changes the copy.
struct GuiStyle {
    std::string name;
    int fontSize = 0;                  // points; 0 draws at the renderer's default size
    Color textColor = Color::white();  // multiplied by the GUI tint when drawn
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool drawBackground = false;  // boxes draw a frame behind their text

    GuiStyle() = default;
    explicit GuiStyle(std::string styleName) : name(std::move(styleName)) {}
};

}  // namespace lanesplit
