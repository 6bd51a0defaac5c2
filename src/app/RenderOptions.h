#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lanesplit {

// The options of `lanesplit render` that are its own; the rest are the ride's, kept in order for
// RideOptions.
class RenderOptions {
public:
    static constexpr int kMinSize = 16;    // pixels
    static constexpr int kMaxSize = 7680;  // pixels

    int width = 1280;             // pixels
    int height = 720;             // pixels
    std::string camera;           // the object whose camera draws; empty: the main camera
    std::string framesDirectory;  // PNG frames; empty writes none
    std::string videoFile;        // MP4 through ffmpeg; empty writes none
    bool fpsGiven = false;        // --fps is among the ride's options
    bool replay = false;          // --replay is among the ride's options
    bool sizeGiven = false;       // --width or --height given
    std::vector<std::string> rideArgs;

    // Takes the render's own options out of the arguments and leaves the ride's in rideArgs; on a
    // mistake returns nothing and sets `error` to a message naming the offending argument.
    static std::optional<RenderOptions> parse(const std::vector<std::string>& args, std::string& error);
};

}  // namespace lanesplit
