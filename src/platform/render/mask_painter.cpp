// SPDX-License-Identifier: GPL-2.0-or-later
// Objects drawn through a mask: as a clip box, as a clipped inside with
// strips through the passes, or wholly through the four passes.
#include "platform/render/scene_renderer_impl.h"

namespace tb {

namespace {

bool holdsOnlyGroups(const DisplayObject& o) {
    if (o.type() != ObjectType::group) return false;
    for (const Obj& child : o.children())
        if (!holdsOnlyGroups(*child)) return false;
    return true;
}

}  // namespace

// A masked object is drawn with the blend modes every SDL renderer has, the
// software one included, so the window and screenshots agree. With S the
// screen, P and A the object's premultiplied colour and opacity and m the
// mask's coverage:  S' = P m + S (1 - A m).  Four offscreen passes over the
// mask's box give the two factors:
//   coverage     m (0 outside the picture)        inverse   1 - m (1 outside)
//   colour       the object over black (P), times m
//   transmission the object in black over white (1 - A), times m, plus 1 - m
// and the screen is multiplied by the transmission and the colour added.
// A plain window that stays upright needs none of this: it is a clip box;
// nor does most of an upright picture of one full rectangle.
void SceneRenderer::Impl::drawMasked(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect* clip) {
    // Groups holding no other objects show nothing through their mask,
    // whose coverage need not be held for them.
    if (holdsOnlyGroups(o)) return;
    const Mask& mask = *o.mask;
    const Affine maskMatrix = maskToPixels(mask, m);
    SDL_Rect box = maskBox(mask, maskMatrix);
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) SDL_QueryTexture(target, nullptr, nullptr, &bounds.w, &bounds.h);
    else SDL_GetRendererOutputSize(renderer, &bounds.w, &bounds.h);
    if (clip && !SDL_IntersectRect(clip, &bounds, &bounds)) return;
    if (!SDL_IntersectRect(&box, &bounds, &box)) return;

    MaskTextures* pictures = mask.image.empty() ? nullptr : maskTexturesFor(mask.image);
    if (!mask.image.empty() && !pictures) return;  // an unreadable mask hides what it masks
    const bool passes = pictures || !keepsBoxesUpright(maskMatrix);
    if (pictures && settings.rectangleMasksAsClips && !software && !SDL_RectEmpty(&pictures->rectangle) &&
        keepsBoxesUpright(maskMatrix) && SDL_RenderTargetSupported(renderer)) {
        drawMaskedByRectangle(o, m, alpha, clip, box, *pictures, maskMatrix);
        return;
    }
    if (!passes || !targetsFor(box.w, box.h)) {
        // Upright plain window, or a renderer without offscreen targets: a clip box.
        SDL_RenderSetClipRect(renderer, &box);
        drawBody(o, m, alpha, &box);
        SDL_RenderSetClipRect(renderer, clip);
        return;
    }
    drawThroughMask(o, m, alpha, clip, box, pictures, maskMatrix);
}

// Where a rectangle mask's filtered coverage is certainly full, the object is
// drawn as it is, clipped; where it is certainly none, not at all. Only the
// pixels near the rectangle's edges, or the picture's, go through the passes.
// The margins are wider than any renderer's filtering and rounding reach:
// those pixels come out as the passes over the whole box give them.
void SceneRenderer::Impl::drawMaskedByRectangle(const DisplayObject& o, const Affine& m, double alpha,
                                                const SDL_Rect* clip, const SDL_Rect& box,
                                                const MaskTextures& pictures, const Affine& maskMatrix) {
    constexpr double kMarginTexels = 2, kMarginPixels = 1;
    const Mask& mask = *o.mask;
    const SDL_Rect& r = pictures.rectangle;
    const double texelX = mask.width / pictures.coverage.width, texelY = mask.height / pictures.coverage.height;
    const double left = -mask.width / 2, top = -mask.height / 2;
    auto rectangleInPixels = [&](double grow) {
        return transformedBounds(maskMatrix, left + (r.x - grow) * texelX, top + (r.y - grow) * texelY,
                                 left + (r.x + r.w + grow) * texelX, top + (r.y + r.h + grow) * texelY);
    };
    // The pixels whose centres lie inside a box.
    auto pixelsWithin = [](const Bounds& b) {
        const int x0 = static_cast<int>(std::ceil(b.xMin - 0.5)), y0 = static_cast<int>(std::ceil(b.yMin - 0.5));
        const int x1 = static_cast<int>(std::floor(b.xMax - 0.5)), y1 = static_cast<int>(std::floor(b.yMax - 0.5));
        return SDL_Rect{x0, y0, std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1)};
    };
    auto grown = [](Bounds b, double by) { return Bounds{b.xMin - by, b.yMin - by, b.xMax + by, b.yMax + by}; };
    const Bounds picture = transformedBounds(maskMatrix, left, top, -left, -top);
    SDL_Rect inner = pixelsWithin(grown(rectangleInPixels(-kMarginTexels), -kMarginPixels));
    const SDL_Rect insidePicture = pixelsWithin(grown(picture, -kMarginPixels));
    SDL_Rect outer = pixelsWithin(grown(rectangleInPixels(kMarginTexels), kMarginPixels));
    if (!SDL_IntersectRect(&outer, &box, &outer)) return;
    // Each drawing through the passes switches targets several times, which
    // a driver drawing on threads of its own (llvmpipe) pays for in waits: a
    // small inside is not worth four strips' passes instead of one.
    const bool worthStrips = SDL_IntersectRect(&inner, &insidePicture, &inner) &&
                             SDL_IntersectRect(&inner, &outer, &inner) &&
                             2 * static_cast<long>(inner.w) * inner.h >= static_cast<long>(outer.w) * outer.h;
    if (!worthStrips) {
        if (targetsFor(outer.w, outer.h)) drawThroughMask(o, m, alpha, clip, outer, &pictures, maskMatrix);
        return;
    }
    SDL_RenderSetClipRect(renderer, &inner);
    drawBody(o, m, alpha, &inner);
    SDL_RenderSetClipRect(renderer, clip);
    const int innerRight = inner.x + inner.w, innerBottom = inner.y + inner.h;
    const SDL_Rect strips[4] = {
        {outer.x, outer.y, outer.w, inner.y - outer.y},
        {outer.x, innerBottom, outer.w, outer.y + outer.h - innerBottom},
        {outer.x, inner.y, inner.x - outer.x, inner.h},
        {innerRight, inner.y, outer.x + outer.w - innerRight, inner.h},
    };
    for (const SDL_Rect& strip : strips)
        if (!SDL_RectEmpty(&strip) && targetsFor(strip.w, strip.h))
            drawThroughMask(o, m, alpha, clip, strip, &pictures, maskMatrix);
}

// The four passes over `box`, a part of the mask's box on the screen; the
// targets are ready for it.
void SceneRenderer::Impl::drawThroughMask(const DisplayObject& o, const Affine& m, double alpha,
                                          const SDL_Rect* clip, const SDL_Rect& box, const MaskTextures* pictures,
                                          const Affine& maskMatrix) {
    KeptPasses* kept = keptPassesFor(box);
    if (kept && kept->ready) {
        ++layers.stats().keptMaskPasses;
        return composite(kept->targets, box, clip);
    }
    MaskTargets* targets = kept ? &kept->targets : maskTargets[maskDepth].get();
    SDL_Texture* screen = SDL_GetRenderTarget(renderer);
    ++maskDepth;
    drawPasses(o, m, alpha, box, pictures, maskMatrix, *targets);
    --maskDepth;
    SDL_SetRenderTarget(renderer, screen);
    if (kept) {
        // Only the colour and the transmission are laid over the screen again.
        for (SDL_Texture** x : {&targets->coverage, &targets->inverse})
            if (*x) SDL_DestroyTexture(*x);
        targets->coverage = targets->inverse = nullptr;
        kept->ready = true;
    }
    composite(*targets, box, clip);
}

// Clears a pass's target to a grey and clips the drawing to its box.
void SceneRenderer::Impl::beginPass(SDL_Texture* target, Uint8 grey, const SDL_Rect& local) {
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, grey, grey, grey, 255);
    SDL_RenderFillRect(renderer, &local);
    SDL_RenderSetClipRect(renderer, &local);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::Impl::copyPass(SDL_Texture* from, SDL_BlendMode mode, const SDL_Rect& local) {
    SDL_SetTextureBlendMode(from, mode);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_RenderCopy(renderer, from, &local, &local);
}

void SceneRenderer::Impl::drawPasses(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect& box,
                                     const MaskTextures* pictures, const Affine& maskMatrix, MaskTargets& targets) {
    const Mask& mask = *o.mask;
    const Affine toTarget = Affine::translate(-box.x, -box.y) * m;
    const Affine maskToTarget = Affine::translate(-box.x, -box.y) * maskMatrix;
    const SDL_Rect local{0, 0, box.w, box.h};
    const Bounds maskRect{-mask.width / 2, -mask.height / 2, mask.width / 2, mask.height / 2};
    const bool wasSilhouette = silhouette;
    auto drawMaskPicture = [&](const CachedTexture* picture, bool inverse) {
        silhouette = false;
        const Uint8 grey = inverse ? 0 : 255;
        drawQuad(maskToTarget, maskRect, {grey, grey, grey, 255}, picture);
    };
    beginPass(targets.coverage, 0, local);
    drawMaskPicture(pictures ? &pictures->coverage : nullptr, false);
    const bool inverting = invertsByBlending();
    if (!inverting) {
        beginPass(targets.inverse, 255, local);
        drawMaskPicture(pictures ? &pictures->inverse : nullptr, !pictures);
    }
    beginPass(targets.colour, 0, local);
    silhouette = wasSilhouette;
    drawBody(o, toTarget, alpha, &local);
    SDL_SetRenderTarget(renderer, targets.colour);
    SDL_RenderSetClipRect(renderer, nullptr);
    copyPass(targets.coverage, SDL_BLENDMODE_MOD, local);

    beginPass(targets.transmission, 255, local);
    silhouette = true;
    drawBody(o, toTarget, alpha, &local);
    SDL_SetRenderTarget(renderer, targets.transmission);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (inverting) {
        // 1 - (1 - t) m, which is t m + (1 - m).
        invertTarget(local);
        copyPass(targets.coverage, SDL_BLENDMODE_MOD, local);
        invertTarget(local);
    } else {
        copyPass(targets.coverage, SDL_BLENDMODE_MOD, local);
        copyPass(targets.inverse, SDL_BLENDMODE_ADD, local);
    }
    silhouette = wasSilhouette;
}

void SceneRenderer::Impl::composite(const MaskTargets& targets, const SDL_Rect& box, const SDL_Rect* clip) {
    const SDL_Rect local{0, 0, box.w, box.h};
    auto copy = [&](SDL_Texture* from, SDL_BlendMode mode) {
        SDL_SetTextureBlendMode(from, mode);
        SDL_SetTextureColorMod(from, 255, 255, 255);
        SDL_SetTextureAlphaMod(from, 255);
        SDL_RenderCopy(renderer, from, &local, &box);
    };
    SDL_RenderSetClipRect(renderer, clip);
    copy(targets.transmission, SDL_BLENDMODE_MOD);
    // Inside an outer mask's transmission pass only the opacity counts.
    if (!silhouette) copy(targets.colour, SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SceneRenderer::Impl::MaskTargets* SceneRenderer::Impl::targetsFor(int width, int height) {
    if (!SDL_RenderTargetSupported(renderer)) return nullptr;
    while (maskTargets.size() <= maskDepth) maskTargets.push_back(std::make_unique<MaskTargets>());
    MaskTargets& t = *maskTargets[maskDepth];
    if (t.width < width || t.height < height) {
        // Grown in whole steps, so a mask whose box grows a little each
        // frame (sliding in) does not remake its targets every frame.
        auto stepped = [](int n) { return (n + kMaskTargetStep - 1) / kMaskTargetStep * kMaskTargetStep; };
        if (!makeTargets(t, std::max(stepped(width), t.width), std::max(stepped(height), t.height))) return nullptr;
    }
    return &t;
}

bool SceneRenderer::Impl::makeTargets(MaskTargets& t, int width, int height) {
    destroyTargets(t);
    for (SDL_Texture** x : {&t.coverage, &t.inverse, &t.colour, &t.transmission}) {
        if (x == &t.inverse && invertsByBlending()) continue;
        *x = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!*x) {
            destroyTargets(t);
            return false;
        }
        SDL_SetTextureScaleMode(*x, SDL_ScaleModeNearest);
    }
    t.width = width;
    t.height = height;
    return true;
}

// Only a masked item at the top of the list, drawn on its own, has its
// passes kept: its signatures say everything they depend on.
SceneRenderer::Impl::KeptPasses* SceneRenderer::Impl::keptPassesFor(const SDL_Rect& box) {
    if (!settings.keepMaskPasses || maskDepth != 0 || silhouette || drawingItem.empty()) return nullptr;
    const std::string& suffix = images.suffix();
    for (auto& k : keptPasses) {
        if (!SDL_RectEquals(&k->box, &box) || k->scale != scale || k->imageSuffix != suffix ||
            !std::equal(k->signatures.begin(), k->signatures.end(), drawingItem.begin(), drawingItem.end()))
            continue;
        if (k->lastFrame == frame) return nullptr;  // drawn already this frame: another part of the same box
        k->lastFrame = frame;
        if (!k->ready && !makeTargets(k->targets, box.w, box.h)) return nullptr;
        return k.get();
    }
    auto seen = std::make_unique<KeptPasses>();
    seen->box = box;
    seen->signatures.assign(drawingItem.begin(), drawingItem.end());
    seen->imageSuffix = suffix;
    seen->scale = scale;
    seen->lastFrame = frame;
    keptPasses.push_back(std::move(seen));
    return nullptr;
}

// Passes not drawn in this frame are of items that changed or went.
void SceneRenderer::Impl::dropUnusedPasses() {
    std::erase_if(keptPasses, [&](std::unique_ptr<KeptPasses>& k) {
        if (k->lastFrame == frame) return false;
        destroyTargets(k->targets);
        return true;
    });
}

SceneRenderer::Impl::MaskTextures* SceneRenderer::Impl::maskTexturesFor(const std::string& packPath) {
    const std::string& file = images.fileFor(packPath);
    if (file.empty()) return nullptr;
    auto it = maskTextures.find(file);
    MaskTextures* m = it != maskTextures.end() ? &it->second : nullptr;
    if (!m) {
        // A mask read ahead and not up yet is waited for; one not read ahead
        // is read a strip at a time, so its grey picture is never held whole
        // beside its textures.
        if (maskUploading && maskUploading->file == file) {
            m = &keepReadMask(file, maskUploading->upload);
            maskUploading.reset();
        } else if (auto ahead = maskCoverages.find(file); ahead != maskCoverages.end()) {
            MaskCoverageUpload upload(renderer, takeRead(ahead->second.get()), !invertsByBlending());
            maskCoverages.erase(ahead);
            m = &keepReadMask(file, upload);
        } else {
            std::string error;
            m = &maskTextures.emplace(file, loadMaskCoverage(renderer, file, !invertsByBlending(), error)).first->second;
            reportOnce("masks: ", error);
        }
    }
    m->coverage.lastUsedFrame = frame;
    return m->coverage.texture && (m->inverse.texture || invertsByBlending()) ? m : nullptr;
}

// A released mask this drawing drew through stays for a later one; one
// still being read or put up goes once it is done.
void SceneRenderer::Impl::freeReleasedMasks() {
    std::erase_if(releasedMasks, [&](const std::string& file) {
        if (maskUploading && maskUploading->file == file) return false;
        if (auto ahead = maskCoverages.find(file); ahead != maskCoverages.end()) {
            if (ahead->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
            maskCoverages.erase(ahead);
        }
        auto it = maskTextures.find(file);
        if (it == maskTextures.end()) return true;
        if (it->second.coverage.lastUsedFrame == frame) return false;
        for (SDL_Texture* t : {it->second.coverage.texture, it->second.inverse.texture})
            if (t) SDL_DestroyTexture(t);
        maskTextures.erase(it);
        return true;
    });
}

void SceneRenderer::Impl::uploadReadMasks(Uint64 start, double budgetMs) {
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    while (static_cast<double>(SDL_GetPerformanceCounter() - start) < budgetMs * ticksPerMs) {
        if (!maskUploading) {
            auto ready = std::find_if(maskCoverages.begin(), maskCoverages.end(), [](auto& read) {
                return read.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
            if (ready == maskCoverages.end()) return;
            maskUploading.emplace(ready->first, renderer, takeRead(ready->second.get()), !invertsByBlending());
            maskCoverages.erase(ready);
        }
        if (maskUploading->upload.uploadStrip()) {
            keepReadMask(maskUploading->file, maskUploading->upload);
            maskUploading.reset();
        }
    }
}

GreyCoveragePtr SceneRenderer::Impl::takeRead(ReadCoverage read) {
    reportOnce("masks: ", read.error);
    return std::move(read.coverage);
}

SceneRenderer::Impl::MaskTextures& SceneRenderer::Impl::keepReadMask(const std::string& file,
                                                                      MaskCoverageUpload& upload) {
    return maskTextures.emplace(file, upload.finish()).first->second;
}

bool SceneRenderer::Impl::invertsByBlending() {
    if (!invertsByBlendingKnown) {
        invertsByBlendingKnown = SDL_SetRenderDrawBlendMode(renderer, kInvertBlend) == 0;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    return *invertsByBlendingKnown;
}

void SceneRenderer::Impl::invertTarget(const SDL_Rect& area) {
    SDL_SetRenderDrawBlendMode(renderer, kInvertBlend);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderFillRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace tb
