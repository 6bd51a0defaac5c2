/*
 * Stores and loads 8-bit RGB pictures with libpng, as packed rows of width * 3 bytes. write()
 * checks the buffer against the size, opens the file and leaves the encoding to writeRows(), where
 * libpng's failures come back through pngFailure() and a long jump. read() uses libpng's
 * simplified interface, which reports failure by return value and needs no jump.
 */
#include "platform/render/gl/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lanesplit {

namespace {

// libpng reports failures through a long jump; the message is kept for the caller.
void pngFailure(png_structp png, png_const_charp message) {
    // The pointer is the caller's string, handed to png_create_write_struct in writeRows().
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message ? message : "libpng could not write the picture";
    // libpng requires its error handler not to return; this lands at the setjmp in writeRows().
    png_longjmp(png, 1);
}

// Passed so that libpng does not print warnings to stderr by default.
void pngWarning(png_structp, png_const_charp) {}

// Writes the rows with fast compression (zlib level 1, the "up" filter): a frame sequence is
// written once and read rarely, so speed matters more than the last few percent of size.
bool writeRows(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, pngFailure, pngWarning);
    if (!png) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first and non-zero when pngFailure() jumps back, so it has to come
    // before the calls that can fail. The jump runs no destructors, so no object that needs one
    // may be created below it.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error.empty()) error = "libpng could not write the picture";
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool PngFile::write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                    std::string& error) {
    // Converted to size_t before multiplying, so the product is not formed in int. writeRows()
    // reads rows by offset without further checks and depends on this.
    if (width < 1 || height < 1 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        error = "picture data does not match its size";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // writeRows() takes an empty string to mean that libpng left no message, so an old one must
    // not remain.
    error.clear();
    const bool written = writeRows(file, width, height, rgb, error);
    // Closed on failure too. Buffered bytes may reach the disk only now, so a full disk can first
    // show up here.
    const bool closed = std::fclose(file) == 0;
    // Comes before the check of the close, so libpng's own message is kept.
    if (!written) return false;
    if (!closed) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool PngFile::read(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb,
                   std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // The simplified interface expects a zeroed structure with its version filled in.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message[0] ? image.message : "not a PNG file";
        return false;
    }
    // Set before the size is computed, because PNG_IMAGE_SIZE depends on it: 4 x 2 pixels in RGB
    // take 24 bytes.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    // Set on success alone; after a failed decode the caller's sizes are unchanged, though rgb has
    // been resized.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace lanesplit
