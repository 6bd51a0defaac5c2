#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanesplit {

// Bytes as text with the standard alphabet and '=' padding (RFC 4648), for sample data in
// scene files.
class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // Nothing for text that is not base64.
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace lanesplit
