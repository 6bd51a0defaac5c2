#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lanesplit {

// `lanesplit play`: a scene in an SDL2 window in real time, ridden with the keyboard and mouse,
// with camera switching, pause, slow motion, restart and a live Dear ImGui field editor.
class PlayCommand {
public:
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadUsage = 2;

    static std::string help();
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace lanesplit
