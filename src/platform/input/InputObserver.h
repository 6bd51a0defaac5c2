#pragma once

#include <string_view>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// Told of every host-side call on the input and touch-screen services, in the order they are made,
// before the call takes effect (a recorder of what a window fed the game). Calls the services make
// of themselves during a frame (the mouse's touch) are reported too; an observer that wants the
// host's alone ignores what comes while a frame runs.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void keyPressed(KeyCode key) = 0;
    virtual void keyReleased(KeyCode key) = 0;
    virtual void allKeysReleased() = 0;
    virtual void axisSet(std::string_view name, float value) = 0;
    virtual void touchDown(int fingerId, Vector2 position) = 0;
    virtual void touchMoved(int fingerId, Vector2 position) = 0;
    virtual void touchUp(int fingerId) = 0;
    virtual void touchesCancelled() = 0;
    virtual void mouseMoved(Vector2 position) = 0;
};

}  // namespace lanesplit
