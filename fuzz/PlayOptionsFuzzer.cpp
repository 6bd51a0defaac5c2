// Feeds arbitrary arguments to the options parser of `lanesplit play`: the bytes split at NUL into
// arguments. A parse either fails with a short, escaped message, or gives options inside their
// documented ranges, every edit due before the last frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Arguments.h"
#include "ShownMessage.h"
#include "app/PlayOptions.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = argumentsOf(data, size);
    std::string error;
    const auto options = PlayOptions::parse(args, error);
    if (!options) {
        if (!shownSafely(error)) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    for (const int side : {options->width, options->height}) {
        if (side < PlayOptions::kMinSize || side > PlayOptions::kMaxSize) __builtin_trap();
    }
    if (options->frames < 0 || options->frames > PlayOptions::kMaxFrames) __builtin_trap();
    if (!options->screenshot.empty() && options->frames == 0) __builtin_trap();
    for (const PlayOptions::Edit& edit : options->edits) {
        if (edit.target.empty()) __builtin_trap();
        if (options->frames > 0 && edit.frame >= options->frames) __builtin_trap();
    }
    return 0;
}
