/*
 * Turns a touch script's due instructions into finger downs and ups on the engine's touch screen.
 * frameStart walks the time-ordered list with next_, which only setScript takes back to zero, so
 * each instruction is played once. Buttons are looked up by name at the moment of use, so the
 * scene loaded then is the one searched.
 */
#include "app/ScriptedTouchInput.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/input/TouchScreen.h"
#include "platform/outside/TouchButton.h"

namespace lanesplit {

namespace {

// Finger ids of the script, clear of the mouse's.
constexpr int kFirstFinger = 100;

TouchButton* findButton(Engine& engine, const std::string& name) {
    const GameObject* object = engine.scene().find(name);
    return object ? object->getComponent<TouchButton>() : nullptr;
}

}  // namespace

void ScriptedTouchInput::setScript(TouchScript script) {
    script_ = std::move(script);
    next_ = 0;
}

std::string ScriptedTouchInput::missingButton() const {
    for (const TouchScript::Instruction& instruction : script_.instructions()) {
        if (!instruction.button.empty() && !findButton(engine(), instruction.button)) {
            return std::to_string(instruction.line) + ": '" + instruction.button + "'";
        }
    }
    return {};
}

void ScriptedTouchInput::frameStart() {
    TouchScreen& screen = engine().service<TouchScreen>();
    const auto& instructions = script_.instructions();
    const double now = engine().time().time();
    while (next_ < instructions.size() && instructions[next_].time <= now) {
        const TouchScript::Instruction& instruction = instructions[next_++];
        const int finger = kFirstFinger + instruction.finger;
        if (!instruction.press) {
            // A release needs no button lookup: the finger number alone says which touch ends.
            screen.touchUp(finger);
            continue;
        }
        Vector2 at = instruction.point;
        if (!instruction.button.empty()) {
            const TouchButton* button = findButton(engine(), instruction.button);
            if (!button) {
                ++skipped_;
                continue;
            }
            const Rect rect = button->screenRect();
            // A button at 100,50 that is 80 wide and 40 high is touched at 140,70.
            at = {rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
        }
        screen.touchDown(finger, at);
    }
}

}  // namespace lanesplit
