#pragma once

#include <string>

#include "platform/gui/Rect.h"
#include "platform/math/Color.h"

namespace lanesplit {

// A label's text, a box's frame and text, or a fill: a solid rectangle in the tint (a slider's bar).
enum class GuiItemKind { Label, Box, Fill };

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
