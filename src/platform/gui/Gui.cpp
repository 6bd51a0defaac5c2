/*
 * Turns drawing calls into a flat list of items, each stamped with the tint in force at that
 * moment. beforeGui rewinds the count but keeps the slots, which add then overwrites before it
 * grows the vector.
 */
#include "platform/gui/Gui.h"

namespace lanesplit {

Gui::Gui(Engine& engine) : Service(engine) {}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    add(GuiItemKind::Label, rect, text, style);
}

void Gui::box(const Rect& rect, std::string_view text, const GuiStyle& style) {
    add(GuiItemKind::Box, rect, text, style);
}

void Gui::fill(const Rect& rect) { add(GuiItemKind::Fill, rect, {}, skin_.box()); }

void Gui::add(GuiItemKind kind, const Rect& rect, std::string_view text, const GuiStyle& style) {
    // Growing may move the items, so a span taken from items() earlier must not be used after
    // another draw.
    GuiItem& item = count_ < items_.size() ? items_[count_] : items_.emplace_back();
    ++count_;
    item.kind = kind;
    item.rect = rect;
    item.text.assign(text);  // within the slot's capacity when no longer than its earlier texts
    item.style.assign(style.name);
    item.fontSize = style.fontSize;
    item.color = color;
}

void Gui::setScreenSize(int width, int height) {
    screenWidth_ = width > 1 ? width : 1;
    screenHeight_ = height > 1 ? height : 1;
}

void Gui::beforeGui() {
    count_ = 0;
    color = Color::white();
}

}  // namespace lanesplit
