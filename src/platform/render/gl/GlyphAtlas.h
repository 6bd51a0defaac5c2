#pragma once

#include <array>
#include <string>

namespace lanesplit {

// The printable ASCII glyphs of one font at one pixel size, rendered once with SDL2_ttf into a
// single-channel texture of the current OpenGL context. Other characters draw as '?'.
class GlyphAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture corners
        int width = 0, height = 0;             // pixels of the glyph's picture
        int advance = 0;                       // pixels to the next glyph
    };

    // False with the reason in `error` when the font cannot be opened or rendered.
    bool load(const std::string& fontPath, int pixelSize, std::string& error);
    ~GlyphAtlas();

    unsigned texture() const { return texture_; }
    int lineHeight() const { return lineHeight_; }
    const Glyph& glyph(char c) const;
    // Pixel width of a line of text.
    int width(const char* begin, const char* end) const;

private:
    std::array<Glyph, 95> glyphs_{};
    unsigned texture_ = 0;
    int lineHeight_ = 0;
};

}  // namespace lanesplit
