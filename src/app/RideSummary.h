#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lanesplit {

// What a ride prints on stdout: one "key: value" line per entry, in the order they were added.
class RideSummary {
public:
    void add(std::string key, std::string value);
    void add(std::string key, long long value);
    // A number with a fixed count of decimals.
    void add(std::string key, double value, int decimals);

    void print(std::ostream& out) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace lanesplit
