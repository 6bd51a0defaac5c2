#include "platform/gui/Gui.h"

namespace lanesplit {

Gui::Gui(Engine& engine) : Service(engine) {}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    add(GuiItemKind::Label, rect, text, style);
}

void Gui::box(const Rect& rect, std::string_view text, const GuiStyle& style) {
    add(GuiItemKind::Box, rect, text, style);
}

void Gui::add(GuiItemKind kind, const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiItem item;
    item.kind = kind;
    item.rect = rect;
    item.text = std::string(text);
    item.style = style.name;
    item.fontSize = style.fontSize;
    item.color = color;
    items_.push_back(std::move(item));
}

void Gui::setScreenSize(int width, int height) {
    screenWidth_ = width > 1 ? width : 1;
    screenHeight_ = height > 1 ? height : 1;
}

void Gui::beforeGui() {
    items_.clear();
    color = Color::white();
}

}  // namespace lanesplit
