#pragma once

#include <cstddef>
#include <string>

#include "app/ReplayFile.h"

namespace lanesplit {

class Engine;
class RideOptions;

// Feeds a replay file's events into an engine as the recording host fed them: keys, axes, the
// pointer and touches into the input and touch-screen services, field edits through the field
// editor, scene loads and time-scale changes. A host runs the frames itself: for each frame, feed()
// its events and then engine.runFrame(frame.delta).
class ReplayInput {
public:
    explicit ReplayInput(const ReplayFile& file) : file_(file) {}

    // Makes the input services the recording listened to, in the same order (call it where the
    // recorder started: right after the first scene load).
    static void prepare(Engine& engine);
    // A ride's options as the file decides them: its scene and seed, and a recorded ride's rider
    // input, touch file, ads script and consent (read from the file's text, named by its path).
    static void applyTo(const ReplayFile& file, const std::string& path, RideOptions& options);

    // The events before frame `frame` (frames.size(): those after the last frame); false with
    // "FILE:LINE: what is wrong" when an edit or a load cannot be made in this engine's scene.
    bool feed(Engine& engine, std::size_t frame, std::string& error) const;

private:
    const ReplayFile& file_;
};

}  // namespace lanesplit
