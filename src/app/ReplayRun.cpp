/*
 * Feeds a replay file's recorded events and frame lengths to an engine, with the game's flow
 * wrapped around each frame when the source is play.
 */
#include "app/ReplayRun.h"

#include "platform/engine/Engine.h"

namespace lanesplit {

ReplayRun::ReplayRun(const ReplayFile& file, Engine& engine) : file_(file), engine_(engine), input_(file) {
    if (file.source == ReplayFile::Source::play) flow_.emplace(engine);
}

bool ReplayRun::runFrame(std::size_t frame, std::string& error) {
    if (!input_.feed(engine_, frame, error)) return false;
    if (flow_) flow_->beforeFrame();
    engine_.runFrame(file_.frames[frame].delta);
    if (flow_) flow_->afterFrame();
    return true;
}

// The index frames.size() is one past the last frame, where trailing events belong.
bool ReplayRun::finish(std::string& error) { return input_.feed(engine_, file_.frames.size(), error); }

}  // namespace lanesplit
