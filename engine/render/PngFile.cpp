/*
 * Writes and reads RGBA8 pictures with libpng, reversing the row order on the way because PNG
 * stores the top row first. Both functions report failure by returning false with a text in error.
 * Writing goes row by row with setjmp error handling, reading through the simplified png_image
 * calls.
 */
#include "engine/render/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
} // namespace

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<Color32>& pixels,
              std::string& error) {
    // The row loop indexes pixels without further tests, so a 4 x 3 picture must bring exactly 12.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    // With an error code this call does not throw; if the folder is still absent, fopen fails and
    // supplies the message.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    File f(std::fopen(file.c_str(), "wb"));
    if (!f) {
        error = std::string("cannot create the file: ") + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // libpng reports an error by jumping back here with a non-zero value, so this has to stand
    // before the writing calls.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the PNG could not be written";
        return false;
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y)  // PNG rows run from the top
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[size_t(y) * size_t(width)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may leave only now, so a full disk can show up after libpng has finished.
    if (std::fflush(f.get()) != 0) {
        error = std::string("cannot write the file: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<Color32>& pixels,
             std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = image.message;
        return false;
    }
    // Set between the two read calls: the size is known by now, and libpng converts other pixel
    // layouts to four bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> top(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, top.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    pixels.resize(top.size());
    // With height 3, row 0 comes from row 2 of the decoded picture.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[size_t(y) * width], &top[size_t(height - 1 - y) * width], size_t(width) * 4);
    return true;
}

} // namespace engine
