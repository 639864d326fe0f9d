// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/png_rows.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/render/picture_limits.h"

namespace tb {

namespace {

// Decodes a PNG held in memory row by row into a sink, which says where each row goes and may give
// up at the start. The outer readTruecolourPng checks the signature and owns the libpng structs,
// while decodeInto does the work that an error may leave by longjmp. The surface variant is the
// same path with a sink that keeps the whole picture.
struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // `at` never passes `size`, so the subtraction cannot wrap. png_error does not return, so the
    // copy below is never reached with too few bytes.
    if (count > reader->size - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

// Damaged files are left to SDL_image, which reports them itself. An error
// handler that returned would have libpng print the error.
[[noreturn]] void leaveQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp.
bool decodeInto(png_structp png, png_infop info, MemoryReader& reader, PngRowSink& sink) {
    // Any libpng error further down lands here. The structs are left to the caller, which destroys
    // them on success and failure alike.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &reader, readFromMemory);
    // libpng itself refuses a larger header, whoever calls this.
    png_set_user_limits(png, kMostPictureSide, kMostPictureSide);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_valid(png, info, PNG_INFO_tRNS) || static_cast<int64_t>(width) * height > kMostPicturePixels)
        return false;
    const bool opaque = colour == PNG_COLOR_TYPE_RGB;
    // Adds an alpha byte of 255 after each RGB triple, so both accepted colour types come out as
    // four bytes a pixel.
    if (opaque) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // 1 for a plain file, 7 for an interlaced one. It must be asked before png_read_update_info,
    // which settles the row layout.
    const int passes = png_set_interlace_handling(png);
    if (passes > 1 && !sink.keepsRows()) return false;
    png_read_update_info(png, info);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!sink.start(w, h, opaque)) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            // In an interlaced file each pass fills in only some pixels, so the row must still
            // hold those of the passes before.
            png_read_row(png, sink.row(y), nullptr);
            if (passes == 1) sink.decoded(y);
        }
    // Reads on to the end chunk, so a file cut short after its last row still counts as damaged.
    png_read_end(png, nullptr);
    return true;
}

// Rows straight into a surface of the picture's size.
class SurfaceSink : public PngRowSink {
public:
    bool start(int width, int height, bool opaque) override {
        opaque_ = opaque;
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        return surface_ != nullptr;
    }
    uint8_t* row(int y) override {
        // Steps by the pitch, as a surface's rows may be longer than their pixels need.
        return static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    }
    bool keepsRows() const override { return true; }
    SurfacePtr surface_;
    bool opaque_ = false;
};

}  // namespace

bool readTruecolourPng(const std::string& bytes, PngRowSink& sink) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveQuietly, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    const bool decoded = decodeInto(png, info, reader, sink);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

SurfacePtr readTruecolourPng(const std::string& bytes, bool& opaque) {
    SurfaceSink sink;
    const bool decoded = readTruecolourPng(bytes, sink);
    // After a failure the surface may exist half filled; it goes with the sink, and `opaque` is
    // false.
    opaque = decoded && sink.opaque_;
    return decoded ? std::move(sink.surface_) : nullptr;
}

}  // namespace tb
