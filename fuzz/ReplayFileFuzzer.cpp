// Feeds arbitrary bytes to the replay file parser. A parse either fails with a message that names
// the file and a line, or gives frames that count up from 0 with finite deltas in range, whose
// events follow each other without gap or overlap, and events whose numbers are finite, whose keys
// are keys and whose names fit the limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ReplayFile.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto file = ReplayFile::parse(text, "fuzz.replay", "test", error);
    if (!file) {
        if (error.rfind("fuzz.replay:", 0) != 0) __builtin_trap();
        // A line number after the name, then the message.
        const char* after = error.c_str() + 12;
        char* end = nullptr;
        if (std::strtoul(after, &end, 10) == 0 || end == after || *end != ':') __builtin_trap();
        if (error.size() > 512) __builtin_trap();
        return 0;
    }
    if (!error.empty() || file->version != "test") __builtin_trap();
    std::size_t next = 0;
    for (const ReplayFile::Frame& frame : file->frames) {
        if (!std::isfinite(frame.delta) || frame.delta < 0.0f || frame.delta > ReplayFile::kMaxDelta) __builtin_trap();
        if (frame.firstEvent != next || frame.endEvent < frame.firstEvent) __builtin_trap();
        next = frame.endEvent;
    }
    if (next > file->events.size()) __builtin_trap();
    for (const ReplayFile::Event& event : file->events) {
        if (!std::isfinite(event.x) || !std::isfinite(event.y)) __builtin_trap();
        if (event.text.size() > ReplayFile::kMaxNameBytes) __builtin_trap();
        const bool keyed =
            event.kind == ReplayFile::Event::Kind::keyDown || event.kind == ReplayFile::Event::Kind::keyUp;
        if (keyed && (event.key == KeyCode::None || event.key >= KeyCode::Count)) __builtin_trap();
        if (event.line < 3) __builtin_trap();
    }
    return 0;
}
