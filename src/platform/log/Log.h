#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanesplit {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The engine log: plain text lines. Lines are kept in memory (tests read them) and, when echo is
// on, written to stderr as they arrive.
class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return lines_; }
    // Number of lines at a level, or containing a piece of text.
    int count(LogLevel level) const;
    bool contains(std::string_view piece) const;
    void clear() { lines_.clear(); }

    void setEcho(bool echo) { echo_ = echo; }
    // Keeps at most this many lines in memory (the oldest are dropped).
    void setCapacity(std::size_t capacity) { capacity_ = capacity; }

private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
    std::size_t capacity_ = 100000;
};

const char* logLevelName(LogLevel level);

}  // namespace lanesplit
