/*
 * Splits the command line of a render in two: its own options are checked and stored here, and the
 * rest go in their given order to rideArgs for RideOptions. Options that belong to the ride
 * command alone are refused with a hint.
 */
#include "app/RenderOptions.h"

#include <cmath>

#include "app/CommandText.h"

namespace lanesplit {

std::optional<RenderOptions> RenderOptions::parse(const std::vector<std::string>& args, std::string& error) {
    RenderOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value = CommandText::splitInlineValue(name);
        const bool ours =
            name == "--width" || name == "--height" || name == "--camera" || name == "--frames" || name == "--video";
        if (!ours) {
            if (name == "--fps") options.fpsGiven = true;
            // Only noted here, since RenderCommand needs to know before RideOptions runs that the
            // default rate must stay out.
            if (name == "--replay" || name.starts_with("--replay=")) options.replay = true;
            if (name == "--record") {
                error = "--record belongs to 'lanesplit ride'; record the ride there and render it with --replay";
                return std::nullopt;
            }
            if (name == "--telemetry" || name == "--traffic") {
                error = name + " belongs to 'lanesplit ride'; render the ride and write its CSV there";
                return std::nullopt;
            }
            // The argument goes on as it was typed, with any inline value still attached. A
            // separate value follows on the next turn.
            options.rideArgs.push_back(args[i]);
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like: "--camera --video" asks for a
            // camera named "--video".
            value = args[++i];
        }
        if (name == "--width" || name == "--height") {
            double number = 0.0;
            // 1280.5 fails the floor test; 16 and 7680 themselves pass. The range also makes the
            // cast to int exact.
            if (!CommandText::parseNumber(*value, number) || number != std::floor(number) || number < kMinSize ||
                number > kMaxSize) {
                error = name + " wants a whole number of pixels from " + std::to_string(kMinSize) + " to " +
                        std::to_string(kMaxSize) + ", got " + CommandText::quoted(*value);
                return std::nullopt;
            }
            (name == "--width" ? options.width : options.height) = static_cast<int>(number);
            options.sizeGiven = true;
        } else if (value->empty()) {
            // Empty means "not given" in these fields, so "--frames=" would otherwise pass as no
            // output at all.
            error = name + " needs a non-empty value";
            return std::nullopt;
        } else if (name == "--camera") {
            options.camera = *value;
        } else if (name == "--frames") {
            options.framesDirectory = *value;
        } else {
            options.videoFile = *value;
        }
    }
    return options;
}

}  // namespace lanesplit
