#pragma once

#include <string>
#include <vector>

#include "platform/gui/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

namespace lanesplit {

// An on-screen menu: a title over a column of buttons, worked with a touch (the mouse counts as
// one), the keyboard or a gamepad (whose buttons the host turns into keys). The focused button is
// drawn in the focus colour. Up and Down arrows or Tab (Shift+Tab back) move the focus, Return or
// Space activates the focused button, Left and Right step a choice button's value, Escape asks to
// go back. A touch coming down on a button focuses it and activates it; on a choice button a
// touch on its left quarter steps back and elsewhere steps forward. The panel ignores the keys of
// the frame it is switched on in, so the key that opened it does not work it too.
//
// What happened is read the same frame (activated, stepped and step, back) and raised as OnActivate,
// OnStep and OnBack.
class MenuPanel : public ComponentOf<MenuPanel> {
public:
    std::string title;                 // drawn above the buttons; empty: none
    std::vector<std::string> buttons;  // labels, top to bottom
    std::vector<std::string> values;   // per button: a choice's current value, or empty for a plain button
    Vector2 anchor;                    // share of the screen width and height of the column's top-left corner
    Vector2 offset;                    // GUI pixels added to the anchored corner
    Vector2 buttonSize;                // GUI pixels, width and height of a button
    float spacing = 0.0f;              // GUI pixels between buttons
    float titleHeight = 0.0f;          // GUI pixels of the title's row above the first button
    int fontSize = 0;                  // points of the buttons' text; 0: the renderer's default
    int titleFontSize = 0;             // points of the title
    Color focusColor;                  // tint of the focused button's text

    int focus = 0;       // index of the focused button
    int activated = -1;  // button activated this frame, -1 for none
    int stepped = -1;    // choice button stepped this frame, -1 for none
    int step = 0;        // -1 or +1: the direction of that step
    bool back = false;   // Escape this frame
    SceneEvent OnActivate;
    SceneEvent OnStep;
    SceneEvent OnBack;

    // The button's rectangle for the current screen size.
    Rect buttonRect(int index) const;

    // GUI skin styles the panel adds: its title and its buttons.
    static constexpr const char* kTitleStyle = "menu title";
    static constexpr const char* kButtonStyle = "menu button";

    void onEnable() override;
    void start() override;
    void update() override;
    void onGui() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool isChoice(int index) const;
    int count() const { return static_cast<int>(buttons.size()); }

    bool armed_ = false;  // false in the frame the panel is switched on
    std::string text_;    // reused for each button's text
};

}  // namespace lanesplit
