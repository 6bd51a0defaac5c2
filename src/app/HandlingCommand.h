#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lanesplit {

// `lanesplit handling`: rides the scene's bike through the handling manoeuvres and prints the
// measured figures beside their targets as a Markdown table.
class HandlingCommand {
public:
    // Exit codes.
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadUsage = 2;

    static const char* help();
    // Runs with the arguments after "handling"; the table goes to `out`, messages to `err`.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace lanesplit
