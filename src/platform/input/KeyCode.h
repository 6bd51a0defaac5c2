#pragma once

namespace lanesplit {

// Keys and mouse buttons the game reads.
enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Mouse0,  // left mouse button
    Mouse1,  // right mouse button
    Mouse2,  // middle mouse button
    Count
};

// The key's name as written in scripts and logs ("A", "Alpha2", "RightShift"); "None" for none.
const char* keyCodeName(KeyCode key);
// The key of a name (case-insensitive), or KeyCode::None.
KeyCode keyCodeFromName(const char* name);

}  // namespace lanesplit
