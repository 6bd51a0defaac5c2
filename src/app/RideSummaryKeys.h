#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lanesplit {

// Every key a ride's summary may carry, with what each counts, grouped by what writes it. The
// summary writes no other key (the ride tests check every scene's) and `lanesplit ride --help`
// lists this table, so the help and the summaries cannot drift apart.
class RideSummaryKeys {
public:
    struct Key {
        const char* name;
        const char* meaning;
    };

    static std::span<const Key> all();
    static bool has(std::string_view name);
    // The table as help text: a line a key, the key then its meaning, indented.
    static std::string describe();
};

}  // namespace lanesplit
