/*
 * Collects a ride's figures as text pairs, formatting numbers when they are added.
 */
#include "app/RideSummary.h"

#include <cstdio>

namespace lanesplit {

void RideSummary::add(std::string key, std::string value) { entries_.emplace_back(std::move(key), std::move(value)); }

void RideSummary::add(std::string key, long long value) { add(std::move(key), std::to_string(value)); }

void RideSummary::add(std::string key, double value, int decimals) {
    char buffer[64];
    // With one decimal, 12.34 becomes "12.3"; text beyond 63 characters is cut to fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    add(std::move(key), std::string(buffer));
}

void RideSummary::print(std::ostream& out) const {
    for (const auto& [name, text] : entries_) out << name << ": " << text << "\n";
}

}  // namespace lanesplit
