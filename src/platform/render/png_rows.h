#pragma once
// Reading 8-bit truecolour PNGs straight into the RGBA32 pixels a texture
// is made from. SDL_image gives such a file without alpha as 24-bit pixels,
// which then had to be converted into a second, full-size copy; read here,
// a picture is held once while it decodes.
#include <cstddef>
#include <string>

#include "platform/render/textures.h"

namespace tb {

// The picture in `bytes` as an RGBA32 surface, when it is a PNG of 8-bit
// RGB or RGBA samples without a palette or a transparent colour, with
// exactly the pixels SDL_image gives it (no gamma or colour change). Null
// for anything else, damaged files included: SDL_image reads and reports
// those as before. `opaque` tells whether the file has no alpha at all.
SurfacePtr readTruecolourPng(const std::string& bytes, bool& opaque);

}  // namespace tb
