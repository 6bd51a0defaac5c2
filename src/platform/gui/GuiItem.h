#pragma once

#include <string>

#include "platform/gui/Rect.h"
#include "platform/math/Color.h"

namespace lanesplit {

enum class GuiItemKind { Label, Box };

// One item drawn in a GUI pass, as a renderer or a test reads it.
struct GuiItem {
    GuiItemKind kind = GuiItemKind::Label;
    Rect rect;
    std::string text;
    std::string style;  // name of the style the item was drawn with
    int fontSize = 0;   // points, from that style
    Color color;        // the GUI tint at the time of drawing
};

}  // namespace lanesplit
