#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lanesplit {

// `lanesplit render`: rides a scene as `lanesplit ride` does and draws every frame through a
// camera into PNG files, an MP4 video (through ffmpeg), or both.
class RenderCommand {
public:
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadUsage = 2;

    // Frame rate when --fps is not given; the ride's own default would draw twice the frames.
    static constexpr double kDefaultFps = 30.0;

    static std::string help();
    // Asks a running render to stop after its current frame (Ctrl-C); nothing is left named as
    // finished. Safe to call from a signal handler.
    static void requestStop();
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace lanesplit
