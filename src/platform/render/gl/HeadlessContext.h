#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lanesplit {

// An OpenGL 3.3 core context without a window or display: EGL on Mesa's surfaceless platform
// (software rendering when no GPU is there), drawing into a framebuffer of its own. A window host
// makes its own context instead and calls the same Renderer.
class HeadlessContext {
public:
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // A current context with a width x height colour and depth framebuffer bound, or nothing with
    // the reason in `error`.
    static std::unique_ptr<HeadlessContext> create(int width, int height, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    // The renderer's name as the driver gives it ("llvmpipe ...").
    std::string rendererName() const;

    // Binds the framebuffer for drawing.
    void bind();
    // The framebuffer's pixels, RGB, rows from the top of the picture down.
    void readPixels(std::vector<std::uint8_t>& rgb);

private:
    HeadlessContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rows_;
};

}  // namespace lanesplit
