#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"

namespace lanesplit {

// A recorded session: what fed the simulation, frame by frame, read from the replay file's text
// (see the README's "Record and replay"). A header (format, program version, scene, seed, screen
// size, what recorded it: a played window or a scripted ride with its rider input), then per frame
// the host's input events in the order they came and a "frame N DELTA" line that runs frame N with
// that real delta, and last an "end FRAMES HASH" line with the state hash after the last frame.
class ReplayFile {
public:
    static constexpr int kFormat = 1;
    // Longest line, bytes (a rider input line of 4096 bytes fits with its prefix).
    static constexpr std::size_t kMaxLineBytes = 8192;
    // Largest file, bytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;
    // Longest axis name, object path or scene name, bytes.
    static constexpr std::size_t kMaxNameBytes = 255;
    // Largest frame delta a file may hold, s.
    static constexpr double kMaxDelta = 3600.0;
    static constexpr double kMaxTimeScale = 100.0;

    enum class Source { play, ride };

    struct Event {
        enum class Kind {
            keyDown,      // key
            keyUp,        // key
            allKeysUp,    //
            axis,         // text: the axis, x: the value
            mouse,        // x, y
            touchDown,    // finger, x, y
            touchMove,    // finger, x, y
            touchUp,      // finger
            touchCancel,  //
            set,          // text: OBJECT/Component.field, value
            load,         // text: the scene
            timeScale,    // x
        };
        Kind kind = Kind::keyDown;
        KeyCode key = KeyCode::None;
        int finger = 0;
        float x = 0.0f;
        float y = 0.0f;
        std::string text;
        std::string value;
        std::size_t line = 0;  // where the file holds it, for messages
    };
    struct Frame {
        float delta = 0.0f;          // the real delta handed to the engine, s
        std::size_t firstEvent = 0;  // events fed before the frame: [firstEvent, endEvent)
        std::size_t endEvent = 0;
    };

    std::string name;  // the file's name, for messages
    std::string version;
    std::string scene;
    std::uint32_t seed = 1;
    int screenWidth = 0;
    int screenHeight = 0;
    Source source = Source::play;
    // A ride's rider input: the scene's built-in ride, or the text of a rider input file.
    bool builtInRider = true;
    std::string riderScript;
    // A ride's touch file and ads script ("touches" and "ads" lines), and its stored consent.
    std::optional<std::string> touchScript;
    std::optional<std::string> adsScript;
    std::optional<int> consent;
    std::vector<Event> events;
    std::vector<Frame> frames;
    std::uint64_t stateHash = 0;  // after the last frame, as the recording computed it

    // Parses a replay file's text; nothing with "NAME:LINE: what is wrong" in error. A file of
    // another program version than `programVersion` is refused naming both.
    static std::optional<ReplayFile> parse(std::string_view text, const std::string& name,
                                           const std::string& programVersion, std::string& error);
    static std::optional<ReplayFile> load(const std::string& path, const std::string& programVersion,
                                          std::string& error);

    // Text of a number as the file holds it: the shortest decimal that reads back as the same float.
    static void formatFloat(char (&buffer)[32], float value);
    static const char* sourceName(Source source) { return source == Source::play ? "play" : "ride"; }
};

}  // namespace lanesplit
