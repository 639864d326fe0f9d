#include "platform/render/png_rows.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace tb {

namespace {

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

// Damaged files are left to SDL_image, which reports them itself. An error
// handler that returned would have libpng print the error.
[[noreturn]] void leaveQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp.
bool decodeInto(png_structp png, png_infop info, MemoryReader& reader, SDL_Surface* volatile& surface,
                png_bytep* volatile& rows, bool& opaque) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_valid(png, info, PNG_INFO_tRNS) || width > 16384 || height > 16384)
        return false;
    opaque = colour == PNG_COLOR_TYPE_RGB;
    if (opaque) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows) return false;
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = static_cast<png_bytep>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

SurfacePtr readTruecolourPng(const std::string& bytes, bool& opaque) {
    opaque = false;
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveQuietly, ignoreWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    MemoryReader reader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    const bool decoded = decodeInto(png, info, reader, surface, rows, opaque);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    SurfacePtr out(surface);
    if (!decoded) out.reset();
    return out;
}

}  // namespace tb
