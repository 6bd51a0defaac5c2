/*
 * Renders the printable ASCII characters of a font into one single-channel OpenGL texture and
 * records each glyph's size, texture coordinates and advance. load() draws all the pictures first
 * and places them in rows, since only then is the texture height known, and afterwards copies and
 * uploads them. glyph() and width() read the resulting table. An OpenGL context must be current
 * for load() and, once a texture exists, for the destructor.
 */
#include "platform/render/gl/GlyphAtlas.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/render/gl/GlApi.h"

namespace lanesplit {

namespace {

// Codes 32 to 126 give 95 glyphs, stored at code minus kFirst: 'A' (65) is entry 33.
constexpr int kFirst = 32;
constexpr int kLast = 126;
constexpr int kAtlasWidth = 1024;  // pixels

}  // namespace

bool GlyphAtlas::load(const std::string& fontPath, int pixelSize, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL2_ttf could not start: ") + TTF_GetError();
        return false;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pixelSize);
    if (!font) {
        error = "cannot open the font " + fontPath + ": " + TTF_GetError();
        return false;
    }
    lineHeight_ = TTF_FontLineSkip(font);
    // Render every glyph, then pack them in rows.
    std::vector<SDL_Surface*> pictures;
    for (int c = kFirst; c <= kLast; ++c) {
        SDL_Surface* rendered = TTF_RenderGlyph_Blended(font, static_cast<Uint16>(c), SDL_Color{255, 255, 255, 255});
        SDL_Surface* picture = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        // A glyph that failed to render is stored as null, which keeps the indices of pictures and
        // glyphs_ in step.
        pictures.push_back(picture);
        int advance = 0;
        TTF_GlyphMetrics(font, static_cast<Uint16>(c), nullptr, nullptr, nullptr, nullptr, &advance);
        glyphs_[static_cast<std::size_t>(c - kFirst)].advance = advance;
    }
    TTF_CloseFont(font);
    int x = 0, y = 0, rowHeight = 0;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    for (SDL_Surface* picture : pictures) {
        const int w = picture ? picture->w : 0;
        const int h = picture ? picture->h : 0;
        // With x at 1000, a 30-pixel glyph would end at 1030, so it starts the next row. One spare
        // pixel after each glyph and row separates neighbours.
        if (x + w > kAtlasWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    const int atlasHeight = std::max(1, y + rowHeight);
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(atlasHeight));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SDL_Surface* picture = pictures[i];
        Glyph& g = glyphs_[i];
        if (!picture) continue;
        g.width = picture->w;
        g.height = picture->h;
        g.u0 = static_cast<float>(places[i].x) / kAtlasWidth;
        g.v0 = static_cast<float>(places[i].y) / static_cast<float>(atlasHeight);
        g.u1 = static_cast<float>(places[i].x + picture->w) / kAtlasWidth;
        g.v1 = static_cast<float>(places[i].y + picture->h) / static_cast<float>(atlasHeight);
        SDL_LockSurface(picture);
        for (int row = 0; row < picture->h; ++row) {
            // Rows are pitch bytes apart, which may be more than width * 4.
            const auto* source =
                static_cast<const unsigned char*>(picture->pixels) + static_cast<std::ptrdiff_t>(row) * picture->pitch;
            for (int column = 0; column < picture->w; ++column) {
                // The glyph is drawn in white with its shape in alpha, which RGBA32 puts in byte 3
                // on any byte order.
                coverage[static_cast<std::size_t>(places[i].y + row) * kAtlasWidth +
                         static_cast<std::size_t>(places[i].x + column)] = source[column * 4 + 3];
            }
        }
        SDL_UnlockSurface(picture);
        SDL_FreeSurface(picture);
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The coverage rows have no padding, so the default 4-byte row alignment must not be relied
    // on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char c) const {
    // Going through unsigned char keeps bytes from 128 up positive where char is signed; they then
    // fall to '?'.
    const int code = static_cast<unsigned char>(c);
    return glyphs_[static_cast<std::size_t>((code >= kFirst && code <= kLast ? code : '?') - kFirst)];
}

// Sums the advances without kerning; an empty range gives 0.
int GlyphAtlas::width(const char* begin, const char* end) const {
    int sum = 0;
    for (const char* c = begin; c != end; ++c) sum += glyph(*c).advance;
    return sum;
}

}  // namespace lanesplit
