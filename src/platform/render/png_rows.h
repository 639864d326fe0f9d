// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading 8-bit truecolour PNGs with libpng straight into RGBA32 rows: no
// second, converted copy of the picture (SDL_image gives such a file
// without alpha as 24-bit pixels), and rows may be used as they come.
#include <cstdint>
#include <string>

#include "platform/render/textures.h"

namespace tb {

// Where the rows of a picture go as they are decoded.
class PngRowSink {
public:
    virtual ~PngRowSink() = default;
    // The picture's size, and whether its file has no alpha at all; false
    // gives up.
    virtual bool start(int width, int height, bool opaque) = 0;
    // Where row `y` is decoded to: `width` RGBA32 pixels.
    virtual uint8_t* row(int y) = 0;
    // Row `y` is decoded. Not called for a sink that keeps its rows.
    virtual void decoded(int /*y*/) {}
    // Whether every row keeps its own place until the end, which an
    // interlaced file, decoded in several passes, needs.
    virtual bool keepsRows() const = 0;
};

// Decodes the PNG in `bytes` into the sink when it holds 8-bit RGB or RGBA
// samples without a palette or a transparent colour, with exactly the
// pixels SDL_image gives it (no gamma or colour change). False for
// anything else, damaged files included (some rows may have gone to the
// sink): SDL_image reads and reports those as before.
bool readTruecolourPng(const std::string& bytes, PngRowSink& sink);

// The same into a whole RGBA32 surface; null when not read.
SurfacePtr readTruecolourPng(const std::string& bytes, bool& opaque);

}  // namespace tb
