#include "app/RideOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace lanesplit {

namespace {

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), out);
    return status == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool parseSeed(const std::string& text, std::uint32_t& out) {
    if (text.empty()) return false;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), out);
    return status == std::errc() && end == text.data() + text.size();
}

std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

std::optional<RideOptions> RideOptions::parse(const std::vector<std::string>& args, std::string& error) {
    RideOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = "option " + name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        auto value = [&](std::string& target) {
            if (inlineValue) {
                target = *inlineValue;
            } else if (i + 1 < args.size()) {
                target = args[++i];
            } else {
                error = "option " + name + " needs a value";
                return false;
            }
            if (target.empty()) {
                error = "option " + name + " needs a value";
                return false;
            }
            return true;
        };
        std::string text;
        if (name == "--help" || name == "-h") {
            if (!flag(options.help)) return std::nullopt;
        } else if (name == "--quiet") {
            if (!flag(options.quiet)) return std::nullopt;
        } else if (name == "--scene") {
            if (!value(options.scene)) return std::nullopt;
        } else if (name == "--input") {
            if (!value(options.inputPath)) return std::nullopt;
        } else if (name == "--telemetry") {
            if (!value(options.telemetryPath)) return std::nullopt;
        } else if (name == "--seconds") {
            if (!value(text)) return std::nullopt;
            if (!parseDouble(text, options.seconds) || options.seconds <= 0.0 || options.seconds > kMaxSeconds) {
                error = "--seconds wants a number of seconds above 0 and at most " + formatNumber(kMaxSeconds) +
                        ", got '" + text + "'";
                return std::nullopt;
            }
        } else if (name == "--fps") {
            if (!value(text)) return std::nullopt;
            if (!parseDouble(text, options.fps) || options.fps < kMinFps || options.fps > kMaxFps) {
                error = "--fps wants a frame rate from " + formatNumber(kMinFps) + " to " + formatNumber(kMaxFps) +
                        ", got '" + text + "'";
                return std::nullopt;
            }
        } else if (name == "--seed") {
            if (!value(text)) return std::nullopt;
            if (!parseSeed(text, options.seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, got '" + text + "'";
                return std::nullopt;
            }
        } else if (name.rfind("-", 0) == 0) {
            error = "unknown option '" + args[i] + "'";
            return std::nullopt;
        } else {
            error = "unexpected argument '" + args[i] + "'";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace lanesplit
