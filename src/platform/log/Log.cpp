/*
 * Stores log lines in arrival order, optionally echoing them to stderr, and answers queries by
 * scanning what is still held. Lines dropped for capacity no longer count.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace lanesplit {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), int(text.size()), text.data());
    // Dropping half at once keeps the costly front erase rare: at the default capacity of 100000,
    // the oldest 50000 go together.
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + lines_.size() / 2);
    lines_.push_back({level, std::string(text)});
}

int Log::count(LogLevel level) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

bool Log::contains(std::string_view piece) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(piece) != std::string::npos; });
}

}  // namespace lanesplit
