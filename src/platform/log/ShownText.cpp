/*
 * Makes text printable byte by byte in escaped(); token() shortens its input before calling that,
 * and quoted() wraps the result of token().
 */
#include "platform/log/ShownText.h"

#include <cstdio>

namespace lanesplit {

std::string ShownText::escaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            result += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            result += c;
        } else {
            char code[5];
            // A newline becomes \x0a: four characters and the terminator fill code.
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            result += code;
        }
    }
    return result;
}

std::string ShownText::token(std::string_view text) {
    const bool cut = text.size() > kShownBytes;
    // Cutting before escaping means 33 tabs show as 128 characters plus the dots.
    std::string result = escaped(cut ? text.substr(0, kShownBytes) : text);
    if (cut) result += "...";
    return result;
}

std::string ShownText::quoted(std::string_view text) { return "'" + token(text) + "'"; }

}  // namespace lanesplit
