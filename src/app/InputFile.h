#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lanesplit {

// Reads an input file the user named, chunk by chunk, retrying interrupted reads.
class InputFile {
public:
    // Hands each chunk read to take() until the end of the file or until take() returns false
    // (a reader that has seen enough: an endless device is never read to its end). False, with
    // "PATH: cannot read the file (REASON)" in error, when the file cannot be opened or read.
    static bool read(const std::string& path, const std::function<bool(std::string_view)>& take, std::string& error);
};

}  // namespace lanesplit
