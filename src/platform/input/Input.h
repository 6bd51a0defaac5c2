#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Service.h"
#include "platform/input/CursorLockMode.h"
#include "platform/input/InputObserver.h"
#include "platform/input/KeyCode.h"

namespace lanesplit {

// Keyboard, mouse and named axes as the game reads them. A host (the CLI, a test, a window) feeds
// it before each frame; pressed and released edges last exactly that frame and are cleared at the
// frame's end.
//
// Axes: a fed value (setAxis) plus the keys bound to the axis, clamped to -1..1. "Vertical" is bound
// to W/S and the up/down arrows, "Horizontal" to D/A and the right/left arrows. Pointer axes
// ("Mouse X", "Mouse Y", "Mouse ScrollWheel") are movements since the last frame, so they return to
// 0 at the frame's end unless fed again.
class Input : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Input;
    explicit Input(Engine& engine);

    float getAxis(std::string_view name) const;
    bool getKey(KeyCode key) const;
    bool getKeyDown(KeyCode key) const;
    bool getKeyUp(KeyCode key) const;
    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    bool anyKey() const;

    CursorLockMode cursorLockMode() const { return cursorLockMode_; }
    void setCursorLockMode(CursorLockMode mode) { cursorLockMode_ = mode; }

    // Host side.
    void setAxis(std::string_view name, float value);
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void releaseAllKeys();
    // Binds an axis to a pair of keys: held positive adds +1, held negative adds -1.
    void bindAxis(std::string_view name, KeyCode negative, KeyCode positive);
    // An axis whose fed value is a per-frame movement, cleared at the frame's end.
    void markPointerAxis(std::string_view name);
    // Told of every pressKey, releaseKey, releaseAllKeys and setAxis; null for none.
    void setObserver(InputObserver* observer) { observer_ = observer; }

    void frameEnd() override;

private:
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct Binding {
        KeyCode negative;
        KeyCode positive;
    };
    struct Axis {
        float fed = 0.0f;
        bool pointer = false;
        std::vector<Binding> bindings;
    };

    const KeyState& state(KeyCode key) const;
    static KeyCode mouseKey(int button);
    Axis& axis(std::string_view name);

    std::array<KeyState, static_cast<std::size_t>(KeyCode::Count)> keys_{};
    std::unordered_map<std::string, Axis> axes_;
    CursorLockMode cursorLockMode_ = CursorLockMode::None;
    InputObserver* observer_ = nullptr;
};

}  // namespace lanesplit
