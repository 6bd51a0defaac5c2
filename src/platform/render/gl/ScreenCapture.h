#pragma once

#include <cstdint>
#include <vector>

namespace lanesplit {

// The pixels of the framebuffer bound for reading in the current OpenGL context (a window's, say).
class ScreenCapture {
public:
    // RGB, rows from the top of the picture down.
    static void read(int width, int height, std::vector<std::uint8_t>& rgb);
};

}  // namespace lanesplit
