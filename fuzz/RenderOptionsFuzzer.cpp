// Feeds arbitrary arguments to the options parser of `lanesplit render` and then, as the command
// does, the ride's options it leaves: the bytes split at NUL into arguments. A parse either fails
// with a short, escaped message, or gives a picture size inside its documented range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Arguments.h"
#include "ShownMessage.h"
#include "app/RenderOptions.h"
#include "app/RideOptions.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = argumentsOf(data, size);
    std::string error;
    const auto options = RenderOptions::parse(args, error);
    if (!options) {
        if (!shownSafely(error)) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    for (const int side : {options->width, options->height}) {
        if (side < RenderOptions::kMinSize || side > RenderOptions::kMaxSize) __builtin_trap();
    }
    if (options->rideArgs.size() > args.size()) __builtin_trap();
    if (!RideOptions::parse(options->rideArgs, error) && !shownSafely(error)) __builtin_trap();
    return 0;
}
