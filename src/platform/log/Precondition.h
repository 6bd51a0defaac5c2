#pragma once

#include <string_view>

// Loud preconditions. In checked builds (LANESPLIT_CHECKS=1, which the build sets for Debug and
// sanitizer builds; on by default wherever NDEBUG is not defined) a broken precondition prints
//   precondition failed: <object name>.<Component>.<field>: <what>
// to stderr and aborts. In other builds the condition is not evaluated and the code goes on as if
// it held.
#if defined(LANESPLIT_CHECKS)
#define LANESPLIT_CHECKS_ON (LANESPLIT_CHECKS)
#elif !defined(NDEBUG)
#define LANESPLIT_CHECKS_ON 1
#else
#define LANESPLIT_CHECKS_ON 0
#endif

namespace lanesplit {

inline constexpr bool kChecksOn = LANESPLIT_CHECKS_ON != 0;

// Prints the failure line and aborts.
[[noreturn]] void preconditionFailed(std::string_view where, std::string_view what);

}  // namespace lanesplit

// Checks `condition`; `where` and `what` (anything that converts to std::string_view) are evaluated
// only when it fails.
#define LANESPLIT_PRECONDITION(condition, where, what)                          \
    do {                                                                        \
        if constexpr (::lanesplit::kChecksOn) {                                 \
            if (!(condition)) ::lanesplit::preconditionFailed((where), (what)); \
        }                                                                       \
    } while (false)
