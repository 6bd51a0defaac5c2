// Feeds arbitrary bytes to the touch file parser. A parse either fails with a message that names
// the file, or gives instructions whose times never decrease, whose targets are a name or a point
// on the screen, and whose presses and releases alternate per finger.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/TouchScript.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = TouchScript::parse(text, "fuzz.txt", error);
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
        if (error.size() > 512) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    double last = 0.0;
    int lastLine = 0;
    std::vector<bool> down;
    for (const auto& instruction : script->instructions()) {
        if (!std::isfinite(instruction.time) || instruction.time < last) __builtin_trap();
        if (instruction.line <= lastLine) __builtin_trap();
        last = instruction.time;
        lastLine = instruction.line;
        if (instruction.button.empty() && !(instruction.point.x >= 0.0f && instruction.point.y >= 0.0f &&
                                            instruction.point.x <= TouchScript::kMaxCoordinate &&
                                            instruction.point.y <= TouchScript::kMaxCoordinate)) {
            __builtin_trap();
        }
        if (instruction.finger < 0 || static_cast<std::size_t>(instruction.finger) > down.size()) __builtin_trap();
        if (static_cast<std::size_t>(instruction.finger) == down.size()) down.push_back(false);
        if (down[instruction.finger] == instruction.press) __builtin_trap();
        down[instruction.finger] = instruction.press;
    }
    return 0;
}
