#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/GameFlow.h"
#include "app/ReplayInput.h"

namespace lanesplit {

class Engine;

// A replay file run headless, frame by frame, as `ride --replay` and `render --replay` run it: each
// frame's recorded events fed, then the frame run with its recorded length. A played window's
// session ran inside the game's flow (Esc to the menu, the garage's choice applied to the ride),
// which the run goes through again around every frame. Make it where the recording host started
// its frames, after the scene's inputs are in place.
class ReplayRun {
public:
    ReplayRun(const ReplayFile& file, Engine& engine);

    // Frame `frame`; false with "FILE:LINE: what is wrong" when its events cannot be fed.
    bool runFrame(std::size_t frame, std::string& error);
    // The events after the last frame, fed once every frame has run.
    bool finish(std::string& error);

private:
    const ReplayFile& file_;
    Engine& engine_;
    ReplayInput input_;
    std::optional<GameFlow> flow_;
};

}  // namespace lanesplit
