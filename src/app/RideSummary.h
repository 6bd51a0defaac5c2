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

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    // The value of a key, or empty when it was never added.
    std::string value(const std::string& key) const;
    void print(std::ostream& out) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace lanesplit
