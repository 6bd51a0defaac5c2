/*
 * Keeps the styles in a small list searched by name. Returned references point into it, so adding
 * a new style can invalidate them.
 */
#include "platform/gui/GuiSkin.h"

#include <algorithm>

namespace lanesplit {

GuiSkin::GuiSkin() {
    GuiStyle label("label");
    GuiStyle box("box");
    box.alignment = TextAnchor::UpperCenter;
    box.drawBackground = true;
    styles_.push_back(std::move(label));
    styles_.push_back(std::move(box));
}

const GuiStyle& GuiSkin::style(std::string_view name) const {
    for (const GuiStyle& s : styles_) {
        if (s.name == name) return s;
    }
    // The recursion ends because the constructor adds "label" and setStyle only replaces or
    // appends, so that name is always found.
    return style("label");
}

bool GuiSkin::hasStyle(std::string_view name) const {
    return std::any_of(styles_.begin(), styles_.end(), [name](const GuiStyle& s) { return s.name == name; });
}

void GuiSkin::setStyle(GuiStyle style) {
    for (GuiStyle& s : styles_) {
        if (s.name == style.name) {
            s = std::move(style);
            return;
        }
    }
    styles_.push_back(std::move(style));
}

}  // namespace lanesplit
