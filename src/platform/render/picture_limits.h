// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a picture file must be before anything decodes it: a file of bounded
// size, read without blocking, and a PNG or JPEG header claiming a pixel
// size the game can hold. A downloaded or replaced picture that claims
// 60000 x 60000 pixels in a few kilobytes is refused here, before any
// decoder allocates for it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tb {

inline constexpr int kMostPictureSide = 8192;
inline constexpr int64_t kMostPicturePixels = 64'000'000;
inline constexpr size_t kMostPictureFileBytes = 16 * 1024 * 1024;

// A picture file's bytes. False when it cannot be read, is not a regular
// file or holds more than kMostPictureFileBytes (then it is not read at
// all), and `why` says which.
bool readPictureFile(const std::string& file, std::string& bytes, std::string& why);
bool readPictureFile(const std::string& file, std::string& bytes);

// Why the picture in `bytes` is not to be decoded: not a PNG or JPEG, a
// header cut short or unreadable, or a pixel size beyond the limits. Empty
// when it may be decoded.
std::string pictureRefusal(const std::string& bytes);

// Whether `bytes` start as a PNG file does.
bool hasPngSignature(const std::string& bytes);

// Why a picture of this many pixels is not decoded; empty when it may be.
std::string pixelSizeRefusal(uint32_t width, uint32_t height);

}  // namespace tb
