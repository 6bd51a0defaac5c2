#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lanesplit {

// `lanesplit ride`: runs a scene headless at a fixed frame rate, with a rider input file or the
// built-in demonstration, and prints what happened.
class RideCommand {
public:
    // Exit codes.
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadUsage = 2;

    // The help text; its input fields and telemetry columns come from the tables that read and
    // write them.
    static std::string help();
    // Wall time between progress lines, s; the first comes once the ride has run this long.
    static constexpr double kProgressInterval = 1.0;

    // Asks a running ride to stop after its current frame, as on Ctrl-C: it then leaves an existing
    // telemetry file as it was, writes no summary and exits 1. Safe to call from a signal handler.
    static void requestStop();

    // Runs with the arguments after "ride"; the summary goes to `out`, messages and progress to
    // `err`. Returns the exit code.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   double progressInterval = kProgressInterval);
};

}  // namespace lanesplit
