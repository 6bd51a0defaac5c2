#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lanesplit {

// The options of `lanesplit ride`.
class RideOptions {
public:
    std::string scene = "proving-ground";
    std::string sceneFile;       // a scene file to run in place of the built-in scene; empty runs --scene
    double seconds = 60.0;       // s of scaled game time to simulate
    double fps = 60.0;           // frames per second of the headless frame loop
    std::uint32_t seed = 1;      // the engine's random seed
    std::string inputPath;       // rider input file; empty plays the built-in demonstration
    std::string telemetryPath;   // CSV, one row per physics step; empty writes none
    std::string trafficPath;     // CSV, one row per active traffic car per physics step; empty writes none
    std::string audioPath;       // WAV of the ride's sound (16-bit stereo 48 kHz); empty mixes none
    std::string adsPath;         // the simulated ads SDK's script; empty: every ad fills, nobody clicks
    std::string touchPath;       // touch file: timed presses of on-screen buttons; empty presses none
    std::optional<int> consent;  // stored ad consent, 0 or 1, in the ride's own preferences; none: unset
    std::string replayPath;      // replay file to run instead of a ride of the options; empty: none
    std::string recordPath;      // replay file to write of the ride; empty writes none
    // A rider input's text read instead of the file at inputPath (a replay's); inputPath names it.
    std::optional<std::string> inputText;
    // The same for the touch file at touchPath and the ads script at adsPath.
    std::optional<std::string> touchText;
    std::optional<std::string> adsText;
    bool quiet = false;  // no progress line
    bool help = false;

    // Lowest and highest frame rate: below 10 frames per second a frame would need more physics
    // steps than the engine runs per frame; above 1000 the frames are pointlessly short.
    static constexpr double kMinFps = 10.0;
    static constexpr double kMaxFps = 1000.0;
    // Longest ride, s of game time (a day).
    static constexpr double kMaxSeconds = 86400.0;

    // Parses the arguments after "ride"; on a mistake returns nothing and sets `error` to a
    // message naming the offending argument.
    static std::optional<RideOptions> parse(const std::vector<std::string>& args, std::string& error);
};

}  // namespace lanesplit
