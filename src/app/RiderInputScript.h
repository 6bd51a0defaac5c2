#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bike/controlHub.h"

namespace lanesplit {

// A rider input file: one instruction per line, "TIME FIELD=VALUE [FIELD=VALUE ...]", TIME in
// seconds of scaled game time (non-decreasing), FIELD a field of controlHub, VALUE a number in the
// field's range or true/false. '#' starts a comment; blank lines are skipped.
class RiderInputScript {
public:
    struct Assignment {
        float controlHub::*axis = nullptr;  // set for the -1..1 fields
        bool controlHub::*flag = nullptr;   // set for the on/off fields
        float value = 0.0f;                 // axis value, or 0/1 for a flag
    };
    struct Instruction {
        double time = 0.0;  // s of scaled game time
        int line = 0;       // line number in the file, from 1
        std::vector<Assignment> assignments;
    };

    // Parses a whole file; on a mistake returns nothing and sets `error` to
    // "<fileName>:<line>: <what is wrong>".
    static std::optional<RiderInputScript> parse(std::string_view text, const std::string& fileName,
                                                 std::string& error);
    // Reads and parses a file; an unreadable file is an error naming it.
    static std::optional<RiderInputScript> load(const std::string& path, std::string& error);

    const std::vector<Instruction>& instructions() const { return instructions_; }
    // Writes one instruction's values into the record.
    static void apply(const Instruction& instruction, controlHub& record);

private:
    std::vector<Instruction> instructions_;
};

}  // namespace lanesplit
