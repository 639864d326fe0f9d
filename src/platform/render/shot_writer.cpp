// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/shot_writer.h"

#include <csetjmp>
#include <cstdio>

#include <png.h>

namespace tb {

bool ShotWriter::write(const Picture& picture, const std::string& file) {
    const std::vector<uint8_t>& rgba = picture.pixels();
    const bool same = !png_.empty() && picture.width == width_ && picture.height == height_ && rgba == rgba_;
    if (same) {
        ++reused_;
    } else {
        png_ = encodePng(picture);
        if (png_.empty()) return false;
        width_ = picture.width;
        height_ = picture.height;
        rgba_ = rgba;
    }
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(png_.data(), 1, png_.size(), out) == png_.size();
    return std::fclose(out) == 0 && written;
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Apart, so that nothing of the caller's is changed between setjmp and a
// longjmp from libpng.
bool writeRows(png_structp png, png_infop info, const Picture& picture, std::vector<uint8_t>& bytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const std::vector<uint8_t>& rgba = picture.pixels();
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * picture.width * 4);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// Screenshots are written often (a scripted run takes dozens): the fastest
// compression, with rows unfiltered (faster than any filter, and on the
// game's screens no larger), keeps the file a little larger and its pixels
// the same.
std::vector<uint8_t> encodePng(const Picture& picture) {
    std::vector<uint8_t> bytes;
    if (picture.width <= 0 || picture.height <= 0) return bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && writeRows(png, info, picture, bytes);
    png_destroy_write_struct(&png, &info);
    if (!ok) bytes.clear();
    return bytes;
}

}  // namespace tb
