// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// SDL_image's reading of a PNG or JPEG held in memory, for the pictures the
// straight libpng path does not take.
#include <string>

#include "platform/render/textures.h"

namespace tb {

// The picture in `bytes`, whose header pictureRefusal has let pass; null
// with SDL_image's reason in `why` when it cannot be read.
SurfacePtr loadViaSdlImage(const std::string& bytes, std::string& why);

}  // namespace tb
