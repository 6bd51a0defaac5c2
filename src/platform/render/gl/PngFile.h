#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lanesplit {

// PNG files of 8-bit RGB pictures, rows from the top down.
class PngFile {
public:
    // Writes the picture to `path`; false with the reason in `error`.
    static bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                      std::string& error);
    // Reads an 8-bit RGB or RGBA file into RGB; false with the reason in `error`.
    static bool read(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb,
                     std::string& error);
};

}  // namespace lanesplit
