// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/hostile_pictures.h"

#include <SDL_image.h>
#include <zlib.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tb::testing {

namespace {

// Builds small picture files in memory whose headers can claim a size their data does not back.
// The PNG is put together chunk by chunk, zlib packing the rows and working out the checksums. The
// JPEG is really written by SDL_image to a temporary file, read back, and then has the size in its
// frame header overwritten.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data: an empty IEND has
// length 0 but a checksum over its four letters.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const std::string typed = type + data;
    out += typed;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

int channels(PngColour colour) {
    switch (colour) {
        case PngColour::rgb: return 3;
        case PngColour::greyAlpha: return 2;
        case PngColour::rgba: return 4;
        default: return 1;
    }
}

}  // namespace

std::string pngClaiming(uint32_t width, uint32_t height, PngColour colour, uint32_t rows) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, width);
    put32(header, height);
    header += {8, static_cast<char>(colour), 0, 0, 0};
    chunk(out, "IHDR", header);
    // The length 6 is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    if (colour == PngColour::palette) chunk(out, "PLTE", std::string("\0\0\0\xFF\xFF\xFF", 6));
    // Each row is a filter byte (0, no filter) and its samples: 2 rgb rows of width 100 take 2 *
    // (1 + 300) = 602 bytes. The claimed height plays no part, so only width and rows cost memory.
    const std::string raw(static_cast<size_t>(rows) * (1 + static_cast<size_t>(width) * channels(colour)), '\0');
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

std::string jpegClaiming(uint16_t width, uint16_t height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    const auto file = std::filesystem::temp_directory_path() / ("tillowby-jpeg-" + std::to_string(::getpid()) + ".jpg");
    const bool saved = IMG_SaveJPG(s, file.c_str(), 90) == 0;
    SDL_FreeSurface(s);
    std::string bytes;
    if (saved) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(file);
    if (width == 0 && height == 0) return bytes;
    // The baseline frame header: marker, length, precision, height, width.
    const size_t frame = bytes.find("\xFF\xC0");
    // Height sits at offsets 5 and 6 from the marker and width at 7 and 8, high byte first, so
    // nine bytes must be there. A height of 300 is stored as 0x01, 0x2C.
    if (frame == std::string::npos || frame + 9 > bytes.size()) return {};
    bytes[frame + 5] = static_cast<char>(height >> 8), bytes[frame + 6] = static_cast<char>(height & 0xFF);
    bytes[frame + 7] = static_cast<char>(width >> 8), bytes[frame + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

}  // namespace tb::testing
