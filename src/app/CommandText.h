#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/ShownText.h"

namespace lanesplit {

// How the command line and the input files read words and numbers and show back what the user wrote.
// Both read numbers the same strict way, independent of the locale.
class CommandText {
public:
    // Longest piece of a user's token shown back in a message, bytes; a longer one is cut and
    // marked with "...".
    static constexpr std::size_t kShownBytes = ShownText::kShownBytes;

    // A whole token as a finite decimal number: an optional sign, digits with an optional
    // fraction (or a fraction alone), an optional exponent. Refuses "+-1", "1e", "nan", "inf",
    // "0x10", trailing junk, and values too large for a double.
    static bool parseNumber(std::string_view text, double& out);
    // A whole token as a whole number from 0 to 4294967295: an optional '+' and decimal digits.
    static bool parseUnsigned32(std::string_view text, std::uint32_t& out);

    // The token as it may appear in a message (ShownText::token): at most kShownBytes of it, bytes
    // outside printable ASCII written as \xNN, "..." when cut.
    static std::string shown(std::string_view text);
    // shown() in single quotes.
    static std::string quoted(std::string_view text);

    // The words of a line of an input file, separated by spaces and tabs.
    static std::vector<std::string_view> splitWords(std::string_view line);

    // Splits a long option written "--name=value": name keeps "--name", the value after the first
    // '=' is returned. Nothing for any other argument, which stays as it is.
    static std::optional<std::string> splitInlineValue(std::string& name);
};

}  // namespace lanesplit
