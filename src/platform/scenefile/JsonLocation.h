#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lanesplit {

// Where a value of a well-formed JSON text starts, found by its keys and list indices, as a line
// and column (both from 1). Error messages use it: the parsed document keeps no positions.
class JsonLocation {
public:
    std::size_t line = 1;
    std::size_t column = 1;

    // The deepest value of the path that exists; the start of the text if the text is not JSON.
    static JsonLocation of(std::string_view text, const std::vector<std::string>& path);
    // The line and column of a byte offset.
    static JsonLocation atOffset(std::string_view text, std::size_t offset);
};

}  // namespace lanesplit
