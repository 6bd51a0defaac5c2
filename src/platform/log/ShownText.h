#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lanesplit {

// How text from outside the program (a token of a user's file or command line, a path) appears in
// a message: bytes outside printable ASCII and the backslash written as \xNN and \\, so that no
// control byte reaches the terminal; a token is also cut to its first kShownBytes.
class ShownText {
public:
    // Longest piece of a user's token shown back in a message, bytes; a longer one is cut and
    // marked with "...".
    static constexpr std::size_t kShownBytes = 32;

    // The token as it may appear in a message: at most kShownBytes of it, escaped, "..." when cut.
    static std::string token(std::string_view text);
    // token() in single quotes.
    static std::string quoted(std::string_view text);
    // All of the text, escaped (for a path the user gave, shown whole).
    static std::string escaped(std::string_view text);
};

}  // namespace lanesplit
