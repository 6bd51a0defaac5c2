#pragma once

namespace lanesplit {

// How the mouse cursor is held: free, locked to the window centre, or confined to the window.
enum class CursorLockMode { None, Locked, Confined };

}  // namespace lanesplit
