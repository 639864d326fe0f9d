// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Picture files that claim more than they hold, made in a few hundred bytes:
// a PNG header of any size over a handful of rows, and a real JPEG with the
// size in its frame header changed.
#include <cstdint>
#include <string>

namespace tb::testing {

// libpng's colour types.
enum class PngColour : uint8_t { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

// A PNG of 8-bit samples whose header claims `width` x `height` pixels; its
// data holds `rows` rows of black (a palette picture gets two colours), so
// with fewer rows than it claims it ends early.
std::string pngClaiming(uint32_t width, uint32_t height, PngColour colour, uint32_t rows = 2);

// A 16 x 8 JPEG of SDL_image's writing, its frame header claiming `width` x
// `height` (16 x 8 when both are 0). Empty when SDL_image cannot write one.
std::string jpegClaiming(uint16_t width = 0, uint16_t height = 0);

}  // namespace tb::testing
