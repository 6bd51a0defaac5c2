/*
 * Reports a broken precondition on stderr as one prebuilt line, flushes it, then aborts, so the
 * message is out before the process ends.
 */
#include "platform/log/Precondition.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lanesplit {

void preconditionFailed(std::string_view where, std::string_view what) {
    const std::string line = "precondition failed: " + std::string(where) + ": " + std::string(what) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace lanesplit
