/*
 * Runs a column of buttons by keyboard and touch and draws it. update() turns the frame's input
 * into the focus and the result fields, then invokes the events; onGui() draws from the same
 * focus. Both take their rectangles from buttonRect(), so a touch lands on what is drawn. The
 * results hold until the next update() clears them. start() supplies the two skin styles that
 * drawing refers to by name.
 */
#include "platform/outside/MenuPanel.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"

namespace lanesplit {

// The anchor is a fraction of the screen and the offset is in pixels: 0.5 of 800 with an offset of
// -100 puts the left edge at 300. Room for the title is kept even when it is empty.
Rect MenuPanel::buttonRect(int index) const {
    const Gui& gui = engine().service<Gui>();
    return {anchor.x * static_cast<float>(gui.screenWidth()) + offset.x,
            anchor.y * static_cast<float>(gui.screenHeight()) + offset.y + titleHeight +
                static_cast<float>(index) * (buttonSize.y + spacing),
            buttonSize.x, buttonSize.y};
}

// An item is a choice when it has a non-empty value; values may be shorter than the list of
// buttons.
bool MenuPanel::isChoice(int index) const {
    return index >= 0 && index < static_cast<int>(values.size()) && !values[std::size_t(index)].empty();
}

// Makes the next update() that has buttons skip its input, so a key press that opened the panel
// does not also act on an item.
void MenuPanel::onEnable() { armed_ = false; }

void MenuPanel::update() {
    // Cleared before the early returns, so no result is reported twice.
    activated = -1;
    stepped = -1;
    step = 0;
    back = false;
    if (count() == 0) return;
    if (focus < 0 || focus >= count()) focus = 0;
    if (!armed_) {
        armed_ = true;
        return;
    }
    const Input& input = engine().service<Input>();
    const bool shift = input.getKey(KeyCode::LeftShift) || input.getKey(KeyCode::RightShift);
    if (input.getKeyDown(KeyCode::DownArrow) || (input.getKeyDown(KeyCode::Tab) && !shift)) {
        focus = (focus + 1) % count();
    } else if (input.getKeyDown(KeyCode::UpArrow) || (input.getKeyDown(KeyCode::Tab) && shift)) {
        // Adding count() keeps the remainder from going negative: from 0 of 3 the focus wraps to
        // 2.
        focus = (focus + count() - 1) % count();
    }
    // Uses the focus as just moved, so Down and Return in one frame act on the new item.
    if (isChoice(focus) && (input.getKeyDown(KeyCode::LeftArrow) || input.getKeyDown(KeyCode::RightArrow))) {
        stepped = focus;
        step = input.getKeyDown(KeyCode::LeftArrow) ? -1 : 1;
    } else if (input.getKeyDown(KeyCode::Return) || input.getKeyDown(KeyCode::Space)) {
        if (isChoice(focus)) {
            stepped = focus;
            step = 1;
        } else {
            activated = focus;
        }
    }
    back = input.getKeyDown(KeyCode::Escape);
    // Touches come after the keys and override their choice; the last one to hit a button wins.
    // Only Began counts, so a held finger acts once.
    for (const Touch& touch : engine().service<TouchScreen>().touches()) {
        if (touch.phase != TouchPhase::Began) continue;
        for (int i = 0; i < count(); ++i) {
            const Rect rect = buttonRect(i);
            if (!rect.contains(touch.position.x, touch.position.y)) continue;
            focus = i;
            activated = -1;
            stepped = -1;
            if (isChoice(i)) {
                stepped = i;
                // The left quarter steps back: on a button at 300 that is 200 wide, touches left
                // of 350 give -1.
                step = touch.position.x < rect.x + rect.width / 4.0f ? -1 : 1;
            } else {
                activated = i;
            }
        }
    }
    // Invoked once every field is settled, since listeners get no arguments and must read the
    // fields.
    if (stepped >= 0) OnStep.invoke();
    if (activated >= 0) OnActivate.invoke();
    if (back) OnBack.invoke();
}

void MenuPanel::start() {
    // The renderer reads an item's alignment from its skin's style of the item's name, so the
    // panel's are skin styles.
    GuiSkin& skin = engine().service<Gui>().skin();
    // A style already in the skin is kept.
    if (!skin.hasStyle(kTitleStyle)) {
        GuiStyle heading(kTitleStyle);
        heading.alignment = TextAnchor::UpperCenter;
        skin.setStyle(heading);
    }
    if (!skin.hasStyle(kButtonStyle)) {
        GuiStyle button(kButtonStyle);
        button.alignment = TextAnchor::MiddleCenter;
        button.drawBackground = true;
        skin.setStyle(button);
    }
}

void MenuPanel::onGui() {
    Gui& gui = engine().service<Gui>();
    GuiStyle style(kButtonStyle);
    style.fontSize = fontSize;
    // Restored after the loop, so the focus colour does not tint later drawing.
    const Color tint = gui.color;
    if (!title.empty()) {
        GuiStyle heading(kTitleStyle);
        heading.fontSize = titleFontSize;
        const Rect first = buttonRect(0);
        // Centred over the column, as wide as the screen allows about that centre.
        const float centre = first.x + buttonSize.x / 2.0f;
        // Half the width reaches to the nearer screen edge, but is never less than half a button.
        const float half =
            std::max(buttonSize.x / 2.0f, std::min(centre, static_cast<float>(gui.screenWidth()) - centre));
        gui.label({centre - half, first.y - titleHeight, 2.0f * half, titleHeight}, title, heading);
    }
    for (int i = 0; i < count(); ++i) {
        // A button "Volume" with the value "3" reads "Volume:  < 3 >".
        text_.assign(buttons[std::size_t(i)]);
        if (isChoice(i)) {
            text_.append(":  < ");
            text_.append(values[std::size_t(i)]);
            text_.append(" >");
        }
        gui.color = i == focus ? focusColor : tint;
        gui.box(buttonRect(i), text_, style);
    }
    gui.color = tint;
}

void MenuPanel::visitFields(FieldVisitor& v) {
    v.field("title", title);
    v.field("buttons", buttons);
    v.field("values", values);
    v.field("anchor", anchor);
    v.field("offset", offset);
    v.field("buttonSize", buttonSize);
    v.field("spacing", spacing);
    v.field("titleHeight", titleHeight);
    v.field("fontSize", fontSize);
    v.field("titleFontSize", titleFontSize);
    v.field("focusColor", focusColor);
    v.field("focus", focus);
    v.field("activated", activated);
    v.field("stepped", stepped);
    v.field("step", step);
    v.field("back", back);
}

}  // namespace lanesplit
