#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lanesplit {

// The options of `lanesplit play`.
class PlayOptions {
public:
    static constexpr int kMinSize = 16;                  // pixels
    static constexpr int kMaxSize = 7680;                // pixels
    static constexpr long long kMaxFrames = 1000000000;  // frames of --frames

    std::string scene = "menu";  // the game starts at its menu
    std::string sceneFile;       // a scene file in place of the built-in scene
    std::string saveFile;        // where saves go when the scene is no file (and the save at the end)
    std::uint32_t seed = 1;
    int width = 1280;      // pixels
    int height = 720;      // pixels
    long long frames = 0;  // 0: until the window closes
    std::string screenshot;
    bool editor = false;
    bool mute = false;
    bool help = false;
    std::string recordPath;  // replay file to write; empty: none
    std::string replayPath;  // replay file to show instead of playing; empty: none
    bool sizeGiven = false;  // --width or --height given
    struct Edit {
        std::string target;  // OBJECT/Component.field
        std::string value;
        std::uint32_t frame = 0;  // applied before this frame runs, counted from 0
    };
    std::vector<Edit> edits;  // in the order given

    // Parses the arguments after "play"; on a mistake returns nothing and sets `error` to a message
    // naming the offending argument.
    static std::optional<PlayOptions> parse(const std::vector<std::string>& args, std::string& error);
    // One --set value, "OBJECT/Component.field=VALUE[@FRAME]"; false with the reason.
    static bool parseEdit(const std::string& text, Edit& edit, std::string& error);
};

}  // namespace lanesplit
