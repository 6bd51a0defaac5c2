/*
 * Stores what the host feeds in as held flags, one-frame edges and axis values, and answers
 * queries from that state. Presses and releases set the edges, which stay readable until frameEnd
 * clears them, so the host must feed input before the frame that should see it. Mouse buttons are
 * keys in the same table, and axes add their bound keys at the moment they are read.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace lanesplit {

Input::Input(Engine& engine) : Service(engine) {
    bindAxis("Vertical", KeyCode::S, KeyCode::W);
    bindAxis("Vertical", KeyCode::DownArrow, KeyCode::UpArrow);
    bindAxis("Horizontal", KeyCode::A, KeyCode::D);
    bindAxis("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow);
    markPointerAxis("Mouse X");
    markPointerAxis("Mouse Y");
    markPointerAxis("Mouse ScrollWheel");
}

const Input::KeyState& Input::state(KeyCode key) const {
    static const KeyState none;
    const auto index = static_cast<std::size_t>(key);
    // None and out-of-range codes read as a key that is never pressed, which also covers the
    // unknown buttons mouseKey maps to None.
    if (key == KeyCode::None || index >= keys_.size()) return none;
    return keys_[index];
}

KeyCode Input::mouseKey(int button) {
    switch (button) {
        case 0:
            return KeyCode::Mouse0;
        case 1:
            return KeyCode::Mouse1;
        case 2:
            return KeyCode::Mouse2;
        default:
            return KeyCode::None;
    }
}

Input::Axis& Input::axis(std::string_view name) {
    auto found = axes_.find(std::string(name));
    if (found != axes_.end()) return found->second;
    // The first mention of a name creates its axis, so binding, marking and feeding can come in
    // any order. getAxis looks names up itself and adds nothing.
    return axes_.emplace(std::string(name), Axis{}).first->second;
}

float Input::getAxis(std::string_view name) const {
    auto found = axes_.find(std::string(name));
    if (found == axes_.end()) return 0.0f;
    const Axis& a = found->second;
    float keys = 0.0f;
    for (const Binding& b : a.bindings) {
        if (getKey(b.positive)) keys += 1.0f;
        if (getKey(b.negative)) keys -= 1.0f;
    }
    // W and the up arrow together sum to 2 and count as 1; W and S cancel to 0.
    keys = std::clamp(keys, -1.0f, 1.0f);
    // Pointer movement is not a -1..1 quantity; only the key part is bounded.
    if (a.pointer) return a.fed + keys;
    return std::clamp(a.fed + keys, -1.0f, 1.0f);
}

bool Input::getKey(KeyCode key) const { return state(key).held; }
bool Input::getKeyDown(KeyCode key) const { return state(key).down; }
bool Input::getKeyUp(KeyCode key) const { return state(key).up; }
bool Input::getMouseButton(int button) const { return getKey(mouseKey(button)); }
bool Input::getMouseButtonDown(int button) const { return getKeyDown(mouseKey(button)); }
bool Input::getMouseButtonUp(int button) const { return getKeyUp(mouseKey(button)); }

bool Input::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& s) { return s.held; });
}

void Input::setAxis(std::string_view name, float value) {
    if (observer_) observer_->axisSet(name, value);
    // A NaN or infinity is stored as 0, though the observer has already been given the raw value.
    axis(name).fed = std::isfinite(value) ? value : 0.0f;
}

void Input::pressKey(KeyCode key) {
    if (observer_) observer_->keyPressed(key);
    const auto index = static_cast<std::size_t>(key);
    if (key == KeyCode::None || index >= keys_.size()) return;
    KeyState& s = keys_[index];
    // Pressing a key that is already held raises no new edge. A press and release between two
    // frames leaves held false but both edges set, so a quick tap is still seen.
    if (!s.held) s.down = true;
    s.held = true;
}

void Input::releaseKey(KeyCode key) {
    if (observer_) observer_->keyReleased(key);
    const auto index = static_cast<std::size_t>(key);
    if (key == KeyCode::None || index >= keys_.size()) return;
    KeyState& s = keys_[index];
    if (s.held) s.up = true;
    s.held = false;
}

void Input::releaseAllKeys() {
    InputObserver* observer = observer_;
    if (observer) observer->allKeysReleased();
    observer_ = nullptr;  // one call, reported once
    // Going through releaseKey gives each held key its up edge and leaves the others untouched.
    for (std::size_t i = 0; i < keys_.size(); ++i) releaseKey(static_cast<KeyCode>(i));
    observer_ = observer;
}

void Input::bindAxis(std::string_view name, KeyCode negative, KeyCode positive) {
    axis(name).bindings.push_back({negative, positive});
}

void Input::markPointerAxis(std::string_view name) { axis(name).pointer = true; }

void Input::frameEnd() {
    for (KeyState& s : keys_) {
        s.down = false;
        s.up = false;
    }
    for (auto& [name, a] : axes_) {
        // Other axes keep their fed value across frames until setAxis changes it.
        if (a.pointer) a.fed = 0.0f;
    }
}

}  // namespace lanesplit
