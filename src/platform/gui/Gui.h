#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Service.h"
#include "platform/gui/GuiItem.h"
#include "platform/gui/GuiSkin.h"
#include "platform/gui/GuiStyle.h"
#include "platform/gui/Rect.h"
#include "platform/math/Color.h"

namespace lanesplit {

// Immediate-mode GUI recorder. Each frame's pass starts with an empty list and a white tint; the
// components' GUI handlers then draw labels and boxes into it. The list stays readable until the
// next pass begins. The items are kept from pass to pass and overwritten in drawing order, so a pass
// that draws what the last one drew (texts no longer than before) allocates nothing.
class Gui : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit Gui(Engine& engine);

    GuiSkin& skin() { return skin_; }
    const GuiSkin& skin() const { return skin_; }

    // Global tint, applied to every item drawn after it is set.
    Color color = Color::white();

    void label(const Rect& rect, std::string_view text, const GuiStyle& style);
    void label(const Rect& rect, std::string_view text) { label(rect, text, skin_.label()); }
    void box(const Rect& rect, std::string_view text, const GuiStyle& style);
    void box(const Rect& rect, std::string_view text) { box(rect, text, skin_.box()); }
    // A solid rectangle in the tint, without text.
    void fill(const Rect& rect);

    // This pass's items, in drawing order.
    std::span<const GuiItem> items() const { return {items_.data(), count_}; }

    // Screen size in pixels; 800 x 600 until a host sets it.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    void beforeGui() override;

private:
    void add(GuiItemKind kind, const Rect& rect, std::string_view text, const GuiStyle& style);

    GuiSkin skin_;
    // Every item slot used so far; the first count_ are this pass's.
    std::vector<GuiItem> items_;
    std::size_t count_ = 0;
    int screenWidth_ = 800;
    int screenHeight_ = 600;
};

}  // namespace lanesplit
