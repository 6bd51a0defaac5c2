#pragma once

#include <charconv>
#include <cstddef>
#include <string>

namespace lanesplit::csv {

// Numbers appended to a CSV row without a heap call once the row has grown. A float is written as
// the shortest text that reads back as the same float, so equal runs give equal files.
inline void put(std::string& row, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    row.append(buffer, result.ptr);
}

inline void put(std::string& row, int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    row.append(buffer, result.ptr);
}

inline void put(std::string& row, std::size_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    row.append(buffer, result.ptr);
}

// Four decimals: game time, which runs in whole physics steps.
inline void putFixed4(std::string& row, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    row.append(buffer, result.ptr);
}

}  // namespace lanesplit::csv
