// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/shot_writer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <thread>

#include <png.h>
#include <zlib.h>

#include "platform/render/scene_renderer.h"
#include "platform/render/worker_threads.h"

namespace tb {

namespace {

bool writeFile(const std::vector<uint8_t>& bytes, const std::string& file) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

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
    return writeFile(png_, file);
}

bool savePng(const Picture& picture, const std::string& file) {
    const std::vector<uint8_t> bytes = encodePng(picture);
    return !bytes.empty() && writeFile(bytes, file);
}

namespace {

// Strips of rows compressed side by side: deflating is most of a shot's
// writing, and the strips' streams, each ending on a whole byte, join into
// one zlib stream whose check value is combined from theirs.
struct Strip {
    int firstRow = 0, rows = 0;
    // Left uninitialised: only the pages deflate writes are ever touched.
    std::unique_ptr<uint8_t[]> deflated;
    size_t deflatedBytes = 0;
    uLong adler = 1;
    size_t inputBytes = 0;
    bool ok = false;
};

// Each row goes in as PNG stores it, its filter type (none) before its
// pixels, straight from the picture.
void deflateStrip(const Picture& picture, Strip& strip, bool last) {
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    strip.inputBytes = static_cast<size_t>(strip.rows) * (rowBytes + 1);
    z_stream z{};
    // The fastest level, as a raw stream: the header and check value are the joined stream's.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t bound = deflateBound(&z, strip.inputBytes) + 16;
    strip.deflated.reset(new uint8_t[bound]);
    z.next_out = strip.deflated.get();
    z.avail_out = static_cast<uInt>(bound);
    static const Bytef kNoFilter = 0;
    const uint8_t* pixels = picture.pixels().data() + static_cast<size_t>(strip.firstRow) * rowBytes;
    bool ok = true;
    for (int y = 0; y < strip.rows && ok; ++y) {
        const uint8_t* row = pixels + y * rowBytes;
        strip.adler = adler32(adler32(strip.adler, &kNoFilter, 1), row, static_cast<uInt>(rowBytes));
        z.next_in = const_cast<Bytef*>(&kNoFilter);
        z.avail_in = 1;
        ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
        z.next_in = const_cast<Bytef*>(row);
        z.avail_in = static_cast<uInt>(rowBytes);
        ok = ok && deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0;
    }
    // All but the last end on a byte boundary and leave the stream open.
    const int result = ok ? deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
    strip.ok = last ? result == Z_STREAM_END : result == Z_OK;
    strip.deflatedBytes = z.total_out;
    deflateEnd(&z);
}

int stripCount(const Picture& picture) {
    if (!kWorkerThreads) return 1;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Below some 64 rows a strip the threads cost more than they save.
    return std::clamp(std::min(cores, picture.height / 64), 1, 4);
}

// The pixels as one zlib stream of unfiltered rows; empty on failure.
std::vector<uint8_t> deflateRows(const Picture& picture) {
    const int count = stripCount(picture);
    std::vector<Strip> strips(count);
    for (int i = 0, row = 0; i < count; ++i) {
        strips[i].firstRow = row;
        strips[i].rows = (picture.height - row) / (count - i);
        row += strips[i].rows;
    }
    std::vector<std::thread> helpers;
    for (int i = 1; i < count; ++i)
        helpers.emplace_back([&, i] { deflateStrip(picture, strips[i], i == count - 1); });
    deflateStrip(picture, strips[0], count == 1);
    for (std::thread& t : helpers) t.join();

    size_t total = 6;
    for (const Strip& strip : strips) total += strip.deflatedBytes;
    std::vector<uint8_t> stream{0x78, 0x01};  // deflate, 32 KB window, fastest
    stream.reserve(total);
    uLong adler = 1;
    for (const Strip& strip : strips) {
        if (!strip.ok) return {};
        stream.insert(stream.end(), strip.deflated.get(), strip.deflated.get() + strip.deflatedBytes);
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.inputBytes));
    }
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(adler >> shift));
    return stream;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Apart, so that nothing of the caller's is changed between setjmp and a
// longjmp from libpng. The rows go as one IDAT chunk deflated here, the
// header and the chunks' framing are libpng's.
bool writeChunks(png_structp png, png_infop info, const Picture& picture, const std::vector<uint8_t>& idat,
                 std::vector<uint8_t>& bytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), idat.data(), idat.size());
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

}  // namespace

// Screenshots are written often (a scripted run takes dozens): the fastest
// compression, with rows unfiltered (faster than any filter, and on the
// game's screens no larger), keeps the file a little larger and its pixels
// the same.
std::vector<uint8_t> encodePng(const Picture& picture) {
    std::vector<uint8_t> bytes;
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels().empty()) return bytes;
    const std::vector<uint8_t> idat = deflateRows(picture);
    if (idat.empty()) return bytes;
    bytes.reserve(idat.size() + 128);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && writeChunks(png, info, picture, idat, bytes);
    png_destroy_write_struct(&png, &info);
    if (!ok) bytes.clear();
    return bytes;
}

}  // namespace tb
