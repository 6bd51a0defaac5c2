/*
 * Turns the arguments after "ride" into a RideOptions in one pass, then checks which options may
 * go together. Each argument is split into a name and an optional attached value, and two local
 * helpers take that value or refuse it. Parsing stops at the first mistake, with the message in
 * `error`. Conflicts are looked for only after the last argument, so the order of options on the
 * command line does not matter to them.
 */
#include "app/RideOptions.h"

#include <cstdio>

#include "app/CommandText.h"

namespace lanesplit {

namespace {

// %g drops trailing zeros, so the limits read as whole numbers in messages: 86400.0 gives "86400".
// It keeps six significant digits, so a limit of 1000000 would read "1e+06".
std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

// An option given twice keeps its last value. `error` is written only on failure, and --help does
// not end the parse: a later mistake still returns nothing.
std::optional<RideOptions> RideOptions::parse(const std::vector<std::string>& args, std::string& error) {
    RideOptions options;
    // The first option that a replay file decides, and the first one a recording cannot hold.
    std::string decidedByReplay;
    std::string notRecorded;
    // The scene has a default name, so its value cannot tell whether --scene was given; "--scene
    // proving-ground" counts as naming one.
    bool sceneNamed = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue = CommandText::splitInlineValue(name);
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = "option " + CommandText::shown(name) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // Holds `i` by reference: taking the next argument advances the loop, so the "30" of
        // "--fps 30" is not read again as an argument of its own. The next argument is taken as it
        // stands, even with a leading dash: "--input -h" sets the path to "-h".
        auto value = [&](std::string& target) {
            if (inlineValue) {
                target = *inlineValue;
            } else if (i + 1 < args.size()) {
                target = args[++i];
            } else {
                error = "option " + CommandText::shown(name) + " needs a value";
                return false;
            }
            // Refuses an empty value from either source, because an empty path in the options
            // means that the option was not given.
            if (target.empty()) {
                error = "option " + CommandText::shown(name) + " needs a value";
                return false;
            }
            return true;
        };
        std::string text;
        // Only the first such option is kept, for the message after the loop. --telemetry,
        // --traffic, --audio and --quiet are not listed, so they can go with --replay.
        if (decidedByReplay.empty() && (name == "--scene" || name == "--seconds" || name == "--fps" ||
                                        name == "--seed" || name == "--input" || name == "--touch" || name == "--ads" ||
                                        name == "--consent" || name == "--record" || name == "--scene-file")) {
            decidedByReplay = name;
        }
        // A replay names a built-in scene: a scene file's edits would not be in it.
        if (notRecorded.empty() && name == "--scene-file") notRecorded = name;
        if (name == "--help" || name == "-h") {
            if (!flag(options.help)) return std::nullopt;
        } else if (name == "--quiet") {
            if (!flag(options.quiet)) return std::nullopt;
        } else if (name == "--scene") {
            if (!value(options.scene)) return std::nullopt;
            sceneNamed = true;
        } else if (name == "--scene-file") {
            if (!value(options.sceneFile)) return std::nullopt;
        } else if (name == "--input") {
            if (!value(options.inputPath)) return std::nullopt;
        } else if (name == "--telemetry") {
            if (!value(options.telemetryPath)) return std::nullopt;
        } else if (name == "--traffic") {
            if (!value(options.trafficPath)) return std::nullopt;
        } else if (name == "--audio") {
            if (!value(options.audioPath)) return std::nullopt;
        } else if (name == "--ads") {
            if (!value(options.adsPath)) return std::nullopt;
        } else if (name == "--touch") {
            if (!value(options.touchPath)) return std::nullopt;
        } else if (name == "--replay") {
            if (!value(options.replayPath)) return std::nullopt;
        } else if (name == "--record") {
            if (!value(options.recordPath)) return std::nullopt;
        } else if (name == "--consent") {
            if (!value(text)) return std::nullopt;
            if (text != "0" && text != "1") {
                error = "--consent wants 0 or 1, got " + CommandText::quoted(text);
                return std::nullopt;
            }
            options.consent = text == "1" ? 1 : 0;
        } else if (name == "--seconds") {
            if (!value(text)) return std::nullopt;
            // The parse comes first because the range tests read the number it stores. Zero is
            // refused and the upper limit itself is accepted: 86400 passes, 86401 does not.
            if (!CommandText::parseNumber(text, options.seconds) || options.seconds <= 0.0 ||
                options.seconds > kMaxSeconds) {
                error = "--seconds wants a number of seconds above 0 and at most " + formatNumber(kMaxSeconds) +
                        ", got " + CommandText::quoted(text);
                return std::nullopt;
            }
        } else if (name == "--fps") {
            if (!value(text)) return std::nullopt;
            // Both limits are allowed: 10 and 1000 pass, 9.5 does not.
            if (!CommandText::parseNumber(text, options.fps) || options.fps < kMinFps || options.fps > kMaxFps) {
                error = "--fps wants a frame rate from " + formatNumber(kMinFps) + " to " + formatNumber(kMaxFps) +
                        ", got " + CommandText::quoted(text);
                return std::nullopt;
            }
        } else if (name == "--seed") {
            if (!value(text)) return std::nullopt;
            if (!CommandText::parseUnsigned32(text, options.seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, got " + CommandText::quoted(text);
                return std::nullopt;
            }
        } else if (name.starts_with('-')) {
            error = "unknown option " + CommandText::quoted(args[i]);
            return std::nullopt;
        } else {
            error = "unexpected argument " + CommandText::quoted(args[i]);
            return std::nullopt;
        }
    }
    // --record is among the options noted above, so a replay cannot be recorded again.
    if (!options.replayPath.empty() && !decidedByReplay.empty()) {
        error = "--replay takes the scene, seed, frames and rider from the file; " + decidedByReplay +
                " does not go with it";
        return std::nullopt;
    }
    if (!options.recordPath.empty() && !notRecorded.empty()) {
        error = "--record writes the scene, seed, frames and rider input; a ride with " + notRecorded +
                " cannot be recorded";
        return std::nullopt;
    }
    if (sceneNamed && !options.sceneFile.empty()) {
        error = "--scene and --scene-file name two scenes; give one";
        return std::nullopt;
    }
    return options;
}

}  // namespace lanesplit
