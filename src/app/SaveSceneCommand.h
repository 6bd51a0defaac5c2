#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lanesplit {

class Engine;
struct SceneFileInfo;

// `lanesplit save-scene NAME FILE`: builds a built-in scene and writes it as a scene file.
class SaveSceneCommand {
public:
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadUsage = 2;

    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static std::string help();
    // Writes `text` to `path` through a temporary that replaces the file only once complete;
    // false with the reason.
    static bool writeFile(const std::string& path, const std::string& text, std::string& reason);
};

}  // namespace lanesplit
