#pragma once

#include <cstddef>
#include <string>

#include "app/TouchScript.h"
#include "platform/engine/Service.h"

namespace lanesplit {

// Plays a touch file into the engine's touch screen: at the start of every frame it puts down or
// lifts the fingers of the instructions whose time has come. A button target is touched at the
// centre of the button's rectangle, as the screen lays it out at that moment; a button that is not
// in the loaded scene is skipped (and counted). It lives as long as the engine, so a scene reload
// does not stop it.
class ScriptedTouchInput : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Input;
    explicit ScriptedTouchInput(Engine& engine) : Service(engine) {}

    void setScript(TouchScript script);
    // The first button the script names that the loaded scene has no TouchButton object for, as
    // "<line>: '<name>'"; empty when every one is there.
    std::string missingButton() const;
    std::size_t played() const { return next_; }
    int skipped() const { return skipped_; }

    void frameStart() override;

private:
    TouchScript script_;
    std::size_t next_ = 0;
    int skipped_ = 0;
};

}  // namespace lanesplit
