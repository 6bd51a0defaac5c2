#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/GuiStyle.h"

namespace lanesplit {

// The named styles of the GUI. The default skin has "label" and "box"; a scene may replace or add
// styles.
class GuiSkin {
public:
    GuiSkin();

    // The style of a name; an unknown name gives the "label" style.
    const GuiStyle& style(std::string_view name) const;
    const GuiStyle& label() const { return style("label"); }
    const GuiStyle& box() const { return style("box"); }
    bool hasStyle(std::string_view name) const;
    // Adds a style, or replaces the one with the same name.
    void setStyle(GuiStyle style);
    const std::vector<GuiStyle>& styles() const { return styles_; }

private:
    std::vector<GuiStyle> styles_;
};

}  // namespace lanesplit
