#pragma once

// A fuzzer's bytes as a command's arguments: split at NUL, so any argument (empty ones too) can
// be made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    return args;
}
