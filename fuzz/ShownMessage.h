#pragma once

#include <cstddef>
#include <string>

// What every parser's message promises whatever the input: no longer than `most` bytes, however
// long the input, and no byte that is not printable ASCII (a user's token is shown escaped and cut).
inline bool shownSafely(const std::string& message, std::size_t most = 512) {
    if (message.empty() || message.size() > most) return false;
    for (const char c : message) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) return false;
    }
    return true;
}
