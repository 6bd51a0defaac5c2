// Feeds arbitrary arguments to the options parser of `lanesplit ride`: the bytes split at NUL into
// arguments. A parse either fails with a message, or gives options inside their documented ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Arguments.h"
#include "app/RideOptions.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = argumentsOf(data, size);
    std::string error;
    const auto options = RideOptions::parse(args, error);
    if (!options) {
        if (error.empty() || error.size() > 512) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    if (!std::isfinite(options->seconds) || options->seconds <= 0.0 || options->seconds > RideOptions::kMaxSeconds) {
        __builtin_trap();
    }
    if (!std::isfinite(options->fps) || options->fps < RideOptions::kMinFps || options->fps > RideOptions::kMaxFps) {
        __builtin_trap();
    }
    if (options->scene.empty()) __builtin_trap();
    return 0;
}
