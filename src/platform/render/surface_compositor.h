// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws pictures straight onto the pixels of the surface a software renderer
// draws on, with pixman: one bilinear-filtered affine composite scales, turns
// and blends a picture in one pass, where SDL's software renderer scales it
// into one scratch surface, turns it into another and then blends it. Meant
// for pictures that change every frame (particles), whose exact pixels do not
// matter: the filtering differs a little from SDL's turned copy.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/geometry.h"

union pixman_image;
struct pixman_box32;

namespace tb {

class SurfaceCompositor {
public:
    SurfaceCompositor();
    ~SurfaceCompositor();
    SurfaceCompositor(const SurfaceCompositor&) = delete;
    SurfaceCompositor& operator=(const SurfaceCompositor&) = delete;

    // Whether pictures can be composited onto a surface of this format.
    static bool supports(Uint32 format);

    // Blends the picture file, its pixel (u, v) at texelToPixels(u, v) on the
    // surface, times `color` (tint and opacity), inside `clip`. False when it
    // cannot (the surface's format, the file unreadable): nothing was drawn.
    // The surface must not be locked by anyone else, nor drawn on by SDL
    // while this runs (flush the renderer first).
    bool draw(SDL_Surface* target, const SDL_Rect& clip, const std::string& file, const Affine& texelToPixels,
              SDL_Color color, uint64_t frame);

    // Frees the pictures not drawn in the last `maxIdleFrames` frames.
    void freeIdle(uint64_t frame, uint64_t maxIdleFrames);
    // Frees everything kept for a file.
    void forget(const std::string& file);

private:
    struct Source;
    Source* source(const std::string& file, SDL_Color tint, uint64_t frame);
    pixman_image* destination(SDL_Surface* target);
    bool reachedBox(const SDL_Surface& target, const SDL_Rect& clip, const Affine& m, const Source& s, SDL_Rect& box,
                    bool& finite);
    // A solid fill of this opacity, made once; null when it cannot be.
    pixman_image* opacity(Uint8 alpha);
    // The bands of rows of `box` the picture's footprint reaches, in `bands_`.
    void findBands(const Source& s, const Affine& pixelToTexel, const SDL_Rect& box);
    // Composites the picture over `bands_` of the target.
    bool compositeBands(SDL_Surface* target, const Source& s, pixman_image* mask, const SDL_Rect& box);

    // Premultiplied copies of pictures, by file and tint.
    std::unordered_map<std::string, std::unique_ptr<Source>> sources_;
    // The last surface wrapped, kept while its pixels stay where they are.
    pixman_image* target_ = nullptr;
    void* targetPixels_ = nullptr;
    int targetWidth_ = 0, targetHeight_ = 0, targetPitch_ = 0;
    Uint32 targetFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    // Solid masks of each opacity, made when first needed.
    pixman_image* opacity_[256] = {};
    // The bands of rows a picture is composited in, reused for each.
    std::vector<pixman_box32> bands_;
};

}  // namespace tb
