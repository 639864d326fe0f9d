// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/picture_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace tb {

namespace {

// Loads a picture file into memory and judges it by its header alone. The bytes readPictureFile
// fills in go to pictureRefusal, which picks the PNG or the JPEG path by their first bytes and
// hands the size found there to pixelSizeRefusal. Both refusal functions answer with a reason in
// words, so an empty string means acceptance. No state is kept between calls.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string megabytes(size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // The cast keeps a byte of 0x80 or more from being sign-extended over the higher bits. Bytes
    // 00 00 20 00 give 8192. The caller must have checked that four bytes follow `at`.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The size in a PNG's header chunk, which must come first; false when the
// file is cut short of it or starts with another chunk.
bool pngSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    // 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type and 4 each for width
    // and height. The size test must come first, as the reads below do not check their range.
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return false;
    width = bigEndian32(bytes, 16);
    height = bigEndian32(bytes, 20);
    return true;
}

struct JpegErrors {
    // Must stay the first member: leaveJpeg casts libjpeg's pointer to it back to the whole struct
    // to reach `leave`.
    jpeg_error_mgr standard;
    std::jmp_buf leave;
};

// libjpeg expects error_exit not to return, so this jumps back to the setjmp in jpegSize.
[[noreturn]] void leaveJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->leave, 1); }
void ignoreJpegMessage(j_common_ptr) {}

// libjpeg reads the markers up to the first scan, never a pixel. Kept free
// of objects with destructors: an error leaves it by longjmp.
bool jpegSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    // This fills in the default handlers, so the two replacements have to follow it, and all of it
    // precedes jpeg_create_decompress, which may already report an error.
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = leaveJpeg;
    errors.standard.output_message = ignoreJpegMessage;
    if (setjmp(errors.leave)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // TRUE makes a file holding only tables, without an image, an error, which ends in the setjmp
    // branch.
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = info.image_width;
    height = info.image_height;
    jpeg_destroy_decompress(&info);
    return read;
}

}  // namespace

bool hasPngSignature(const std::string& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}

bool readPictureFile(const std::string& file, std::string& bytes, std::string& why) {
    bytes.clear();
    // Not blocking: a pipe or device put in a picture's place must not stall the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("the file cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat info {};
    // Asked of the open descriptor, not the path, so the file examined is the one read even if the
    // path is replaced meanwhile.
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        why = std::string("the file cannot be examined (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
        ok = false;
    } else if (static_cast<uintmax_t>(info.st_size) > kMostPictureFileBytes) {
        why = "the file holds " + std::to_string(info.st_size) + " bytes, more than the " +
              megabytes(kMostPictureFileBytes) + " a picture may have; it is not read";
        ok = false;
    }
    if (ok) {
        // Read to its end, which a file growing meanwhile may not pass beyond the limit.
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t have = 0;
        for (;;) {
            // A full buffer does not prove the end, only a read of 0 does. A file of 1000 bytes
            // fills the buffer, which grows to 5096, and the next read returns 0. Once the buffer
            // is beyond the limit and full, the loop stops and the size test below refuses it.
            if (have == bytes.size()) {
                if (bytes.size() > kMostPictureFileBytes) break;
                bytes.resize(bytes.size() + 4096);
            }
            const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                if (!ok) why = std::string("the file cannot be read (") + std::strerror(errno) + ")";
                break;
            }
            have += static_cast<size_t>(n);
        }
        // Cuts off the spare room added to find the end, so the size is what was really read.
        bytes.resize(have);
        if (ok && have > kMostPictureFileBytes) {
            why = "the file grew beyond the " + megabytes(kMostPictureFileBytes) + " a picture may have";
            ok = false;
        }
    }
    ::close(fd);
    // Drops a partly read file, so a failed call leaves no bytes behind.
    if (!ok) bytes.clear();
    return ok;
}

bool readPictureFile(const std::string& file, std::string& bytes) {
    std::string why;
    return readPictureFile(file, bytes, why);
}

std::string pixelSizeRefusal(uint32_t width, uint32_t height) {
    const std::string claimed = "its header claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return claimed;
    // Compared as unsigned, so a claim above the range of int cannot turn negative and pass.
    if (width > static_cast<uint32_t>(kMostPictureSide) || height > static_cast<uint32_t>(kMostPictureSide))
        return claimed + ", more than the " + std::to_string(kMostPictureSide) + " a side a picture may have";
    // The side limit alone is not enough: 8192 x 8192 is 67,108,864 pixels and is refused here,
    // while 8000 x 8000 is exactly 64,000,000 and passes.
    if (static_cast<int64_t>(width) * height > kMostPicturePixels)
        return claimed + ", more than the " + std::to_string(kMostPicturePixels / 1'000'000) +
               " megapixels a picture may have";
    return {};
}

std::string pictureRefusal(const std::string& bytes) {
    uint32_t width = 0, height = 0;
    if (hasPngSignature(bytes)) {
        if (!pngSize(bytes, width, height)) return "its PNG header is missing or cut short";
    } else if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
        if (!jpegSize(bytes, width, height)) return "its JPEG header cannot be read";
    } else {
        return "it is not a PNG or JPEG picture";
    }
    return pixelSizeRefusal(width, height);
}

}  // namespace tb
