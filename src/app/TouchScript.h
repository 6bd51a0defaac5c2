#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace lanesplit {

// A touch file: timed presses of on-screen buttons, one instruction per line,
// "TIME press TARGET" or "TIME release TARGET". TIME is in seconds of scaled game time and never
// decreases; TARGET is a button's object name (letters, digits, '_' and '-') or a screen point
// "X,Y" in GUI pixels from the top left. A target stays pressed until released; pressing a target
// already down or releasing one that is not is a mistake. '#' starts a comment that runs to the end
// of its line; blank lines are skipped; lines end at LF, CR or CR LF.
class TouchScript {
public:
    // Longest line and largest file, bytes (as for the rider input file).
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr std::size_t kMaxScriptBytes = 16u << 20;
    // Largest screen coordinate a point may have, GUI pixels.
    static constexpr double kMaxCoordinate = 100000.0;

    struct Instruction {
        double time = 0.0;   // s of scaled game time
        int line = 0;        // line number in the file, from 1
        bool press = false;  // true: press, false: release
        std::string button;  // the button's object name; empty for a screen point
        Vector2 point;       // the screen point, GUI pixels (for a button: unused)
        int finger = 0;      // one finger per target, numbered from 0 in order of first use
    };

    // Parses a whole file held in memory; on a mistake returns nothing and sets `error` to
    // "<fileName>:<line>: <what is wrong>" (or "<fileName>: <what is wrong>").
    static std::optional<TouchScript> parse(std::string_view text, const std::string& fileName, std::string& error);
    // Reads and parses a file; an unreadable or oversized file is an error naming it.
    static std::optional<TouchScript> load(const std::string& path, std::string& error);

    const std::vector<Instruction>& instructions() const { return instructions_; }

private:
    std::vector<Instruction> instructions_;
};

}  // namespace lanesplit
