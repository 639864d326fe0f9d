// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as a picture file and as a mask, through the decode entries the
// game's renderers use (a documents picture's bytes, a mask's), and what
// decodes uploaded to a software renderer as the headless screenshots do.
// Nothing beyond the pixel limits is ever decoded; what a header refuses
// never reaches a decoder; a decoded picture's parts agree with its size.
#include <SDL.h>
#include <SDL_image.h>

#include "fuzz_rig.h"
#include "platform/render/textures.h"

namespace tb::fuzz {
namespace {

bool withinLimits(int width, int height) {
    return width > 0 && height > 0 && pixelSizeRefusal(static_cast<uint32_t>(width), static_cast<uint32_t>(height)).empty();
}

void checkPicture(const DecodedPicture& p, const std::string& refusal) {
    if (!refusal.empty()) {
        check(!p.held && p.error.find(refusal) != std::string::npos, "a refused header was decoded: " + refusal);
        return;
    }
    if (!p.error.empty()) {
        check(!p.held, "a picture with an error holds pixels");
        return;
    }
    check(withinLimits(p.width, p.height), "a picture beyond the limits was decoded");
    if (!p.held) return;  // nothing visible
    const SDL_Rect& b = p.box;
    check(b.x >= 0 && b.y >= 0 && b.w > 0 && b.h > 0 && b.x + b.w <= p.width && b.y + b.h <= p.height,
          "the held box lies outside the picture");
    check((p.held->w == b.w && p.held->h == b.h) || (p.held->w == 1 && p.held->h == 1),
          "the held pixels are not the box's");
}

void checkMask(const ReadCoverage& mask, const std::string& refusal) {
    if (!refusal.empty()) {
        check(!mask.coverage && mask.error.find(refusal) != std::string::npos, "a refused mask was decoded");
        return;
    }
    check(!mask.coverage == !mask.error.empty(), "a mask comes with both coverage and an error, or neither");
    if (!mask.coverage) return;
    const GreyCoverage& grey = *mask.coverage;
    check(withinLimits(grey.width, grey.height), "a mask beyond the limits was decoded");
    check(grey.grey.size() == static_cast<size_t>(grey.width) * grey.height, "a mask's coverage is not its size");
}

}  // namespace
}  // namespace tb::fuzz

// A header may claim up to 64 megapixels, a few hundred MB as the decoders
// allocate for it: ASan's default quarantine (256 MB) keeps such blocks
// alive long after they are freed, which takes the run near libFuzzer's
// memory limit and slows it sevenfold.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    static const bool ready = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) != 0;
    static SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    static SDL_Renderer* renderer = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    check(ready && renderer, "SDL_image or the software renderer cannot be set up");

    const std::string bytes(textOf(data, size));
    const std::string refusal = pictureRefusal(bytes);
    const DecodedPicture picture = decodePicture("fuzzed.png", bytes, PictureUpload::visibleBox);
    checkPicture(picture, refusal);
    CachedTexture texture = uploadDecoded(renderer, picture);
    check(!texture.texture || picture.held, "a texture was made of nothing");
    destroyTexture(texture);
    checkMask(readMaskCoverage("fuzzed.png", bytes), refusal);
    return 0;
}
