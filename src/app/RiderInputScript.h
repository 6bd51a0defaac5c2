#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bike/controlHub.h"

namespace lanesplit {

// A rider input file: one instruction per line, "TIME FIELD=VALUE [FIELD=VALUE ...]", TIME in
// seconds of scaled game time (non-decreasing), FIELD a field of controlHub, VALUE a number in the
// record's axis range or true/false. Lines end at LF, CR or CR LF; '#' starts a comment that runs
// to the end of its line; blank lines are skipped.
class RiderInputScript {
public:
    // Longest line, bytes, and largest file, bytes: a rider input file is a short text, and these
    // keep a wrong path (a device, a binary) from filling memory.
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr std::size_t kMaxScriptBytes = 16u << 20;

    // A field the file may set, taken from controlHub's own field description in its order.
    struct Field {
        std::string name;
        bool flag = false;  // true for a bool field (true/false), false for an axis (a number)
    };
    static const std::vector<Field>& fields();

    struct Assignment {
        std::size_t field = 0;  // index into fields()
        float value = 0.0f;     // axis value, or 0/1 for a flag
    };
    struct Instruction {
        double time = 0.0;  // s of scaled game time
        int line = 0;       // line number in the file, from 1
        std::vector<Assignment> assignments;
    };

    // Parses a whole file held in memory; on a mistake returns nothing and sets `error` to
    // "<fileName>:<line>: <what is wrong>" (or "<fileName>: <what is wrong>" for the whole file).
    static std::optional<RiderInputScript> parse(std::string_view text, const std::string& fileName,
                                                 std::string& error);
    // Reads and parses a file; an unreadable file, a read error, an overlong line or an oversized
    // file is an error naming it, found while reading (an endless device is not read to the end).
    static std::optional<RiderInputScript> load(const std::string& path, std::string& error);

    const std::vector<Instruction>& instructions() const { return instructions_; }
    // Writes one instruction's values into the record.
    static void apply(const Instruction& instruction, controlHub& record);

private:
    class Reader;
    std::vector<Instruction> instructions_;
};

}  // namespace lanesplit
