#pragma once

// A command of the program run in-process, as the program's main runs it, with what it printed.

#include <sstream>
#include <string>
#include <vector>

namespace lanesplit {

struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

// `Command::run(args, out, err, extra...)`: the exit code and both streams' text.
template <typename Command, typename... Extra>
CommandResult runCommand(const std::vector<std::string>& args, Extra... extra) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = Command::run(args, out, err, extra...);
    return {code, out.str(), err.str()};
}

}  // namespace lanesplit
