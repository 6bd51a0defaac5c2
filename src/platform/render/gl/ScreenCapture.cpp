/*
 * Copies the bound framebuffer's pixels into the caller's buffer, using a second buffer to turn
 * OpenGL's bottom-up rows into top-down ones.
 */
#include "platform/render/gl/ScreenCapture.h"

#include <cstring>

#include "platform/render/gl/GlApi.h"

namespace lanesplit {

void ScreenCapture::read(int width, int height, std::vector<std::uint8_t>& rgb) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    rgb.resize(bottomUp.size());
    // The default alignment of 4 would pad a 5-pixel row from 15 bytes to 16 and run past the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgb.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
}

}  // namespace lanesplit
