// SPDX-License-Identifier: GPL-2.0-or-later
// The frame's items in order: drawn whole, or above the layer cache's copy.
#include "platform/render/scene_renderer_impl.h"

#include "platform/render/frame_damage.h"

namespace tb {

// The frame as drawWhole draws it, item by item: those the cache holds come
// as one copy of its texture.
void SceneRenderer::Impl::drawCached(const DisplayObject& stage, const Affine& contentToPixels,
                                     const ScreenLayout& layout, const SDL_Rect& shown, Uint32 format) {
    CacheScreen screen;
    SDL_GetRendererOutputSize(renderer, &screen.width, &screen.height);
    screen.format = format;
    screen.layout = {std::bit_cast<uint64_t>(layout.contentScale), std::bit_cast<uint64_t>(layout.originX),
                     std::bit_cast<uint64_t>(layout.originY)};
    screen.shown = shown;
    screen.imageSuffix = images.suffix();

    current->collect(
        stage, contentToPixels,
        [&](const DisplayObject& o, const Affine& toPixels, double alpha) { return coversScreen(o, toPixels, alpha, shown); },
        [&](const DisplayObject& o, const Affine& parentToPixels, double parentAlpha) {
            return opaqueBandBottom(o, parentToPixels, parentAlpha, shown);
        },
        shown);
    layers.setFrame(frame);
    layers.stats().keptMaskPasses = 0;
    const size_t cached = layers.prepare(screen, *current, *previous,
                                         [&](size_t from, size_t to, const SDL_Rect& clip) { drawItems(from, to, clip); });
    SDL_RenderSetClipRect(renderer, nullptr);
    if (cached > 0) ++work.framesFromCache;
    const bool byAreas = cached > 0 && drawChangedAreas(cached, screen);
    if (!byAreas) {
        if (cached > 0) {
            layers.copyToTarget();
        } else {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        SDL_RenderSetClipRect(renderer, &shown);
        drawAboveCache(cached, shown);
    }
    screenKept = true;
    keptScreen = screen;
    // Drawn by areas, a masked item outside them used no pass but shows still.
    if (!byAreas) dropUnusedPasses();
    std::swap(current, previous);
}

bool SceneRenderer::Impl::drawChangedAreas(size_t cached, const CacheScreen& screen) {
    if (!settings.redrawChangedAreas || !screenKept || !(keptScreen == screen)) return false;
    const SDL_Rect& shown = screen.shown;
    bool exact = settings.exactChangedAreas;
    changedBoxes(*current, *previous, shown, changedItemBoxes);
    areasOf(changedItemBoxes, exact ? AreaShape::exactUnion : AreaShape::mergedBoxes, changed);
    // Changes scattered all over (particles) would cut it into many bands,
    // each drawing every item over it again: the boxes round their clusters
    // cost less there.
    if (exact && changed.size() > kMostExactAreas) {
        exact = false;
        areasOf(changedItemBoxes, AreaShape::mergedBoxes, changed);
    }
    // Much of the screen: drawn whole, as one copy and one pass.
    if (4 * areaOf(changed) > 3LL * shown.w * shown.h) return false;
    for (const SDL_Rect& area : changed) {
        SDL_RenderSetClipRect(renderer, &area);
        layers.copyToTarget(area);
        drawAboveCache(cached, area);
    }
    ++work.framesByAreas;
    if (exact) ++work.framesByExactAreas;
    return true;
}

void SceneRenderer::Impl::drawAboveCache(size_t cached, const SDL_Rect& shown) {
    const size_t count = current->items().size();
    // What the cache holds above its leading items is left out here, but
    // for the part of an item split at its opaque band below the band; and
    // what lies beneath that item is drawn below the band only.
    const std::vector<size_t>& lifted = layers.lifted();
    const size_t split = layers.split();
    const SDL_Rect underBand{shown.x, layers.splitBottom(), shown.w, shown.y + shown.h - layers.splitBottom()};
    auto drawInOrder = [&](size_t from, size_t to) {
        if (split == LayerCache::kNone || from > split) return drawItems(from, to, shown);
        const size_t clippedTo = std::min(to, split + 1);
        // SDL takes an empty clip for none: what lies wholly above the band is left out.
        if (SDL_Rect under; SDL_IntersectRect(&underBand, &shown, &under)) {
            SDL_RenderSetClipRect(renderer, &under);
            drawItems(from, clippedTo, under);
        }
        SDL_RenderSetClipRect(renderer, &shown);
        drawItems(clippedTo, to, shown);
    };
    auto drawAllBut = [&](size_t from, size_t to) {
        auto next = std::lower_bound(lifted.begin(), lifted.end(), from);
        for (; next != lifted.end() && *next < to; ++next) {
            if (*next == split) continue;
            drawInOrder(from, *next);
            from = *next + 1;
        }
        drawInOrder(from, to);
    };
    size_t first = cached;
    if (settings.flushBeforeChangingPictures && glFlush) {
        const std::vector<DrawnItem>& items = current->items();
        size_t changing = cached;
        while (changing < count && !items[changing].object->changesEveryFrame) ++changing;
        if (changing < count) {
            drawAllBut(cached, changing);
            startDriverDrawing();
            ++work.driverHandOvers;
            first = changing;
            // Many of them (particles) go in two halves: the driver draws
            // the first while the second is set up.
            if (count - first >= kLeastChangingItemsInHalves) {
                const size_t middle = first + (count - first) / 2;
                drawAllBut(first, middle);
                startDriverDrawing();
                ++work.driverHandOvers;
                first = middle;
            }
        }
    }
    drawAllBut(first, count);
    layers.stats().drawnItems = count - cached - lifted.size() + (split != LayerCache::kNone);
}

// The row above which an item, spanning the area shown from its top, draws
// opaque all across it: an upright opaque band of a picture at full opacity,
// or of a masked group's first picture there when the mask's full
// rectangle takes in the band and nothing before that picture reaches it.
// Margins of a texel and a pixel keep filtering and rounding inside. Only
// textures already made count: no picture is read here.
int SceneRenderer::Impl::opaqueBandBottom(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha,
                                          const SDL_Rect& shown) {
    const int none = shown.y;
    if (parentAlpha * o.alpha != 1) return none;
    const Affine m = parentToPixels * o.localTransform();
    auto pictureBand = [&](const DisplayObject& p, const Affine& pm) -> double {
        if (p.type() != ObjectType::image || p.mask || p.tint.a != 1 || p.imagePath.empty()) return none;
        if (pm.b != 0 || pm.c != 0 || !(pm.a > 0) || !(pm.d > 0)) return none;
        const auto it = imageTextures.find(images.fileFor(p.imagePath));
        if (it == imageTextures.end() || !it->second.texture || it->second.opaqueTopRows <= 0) return none;
        const CachedTexture& t = it->second;
        const Bounds r = p.localRect();
        const Bounds box = transformedBounds(pm, r.xMin, r.yMin, r.xMax, r.yMax);
        if (box.xMin > shown.x - 1 || box.xMax < shown.x + shown.w + 1 || box.yMin > shown.y - 1) return none;
        const double texel = r.height() / t.height;
        return pm.apply({0, r.yMin + (t.opaqueTopRows - 1.5) * texel}).y - 1;
    };
    double bottom = none;
    if (!o.mask) {
        bottom = pictureBand(o, m);
    } else if (o.type() == ObjectType::group && !o.mask->image.empty() && settings.rectangleMasksAsClips &&
               !software) {
        // Inside a rectangle mask's full coverage the group is drawn as it
        // is, clipped, and so sets what it covers, opacity included; through
        // the mask's passes only its colours would be.
        const auto found = maskTextures.find(images.fileFor(o.mask->image));
        if (found == maskTextures.end() || SDL_RectEmpty(&found->second.rectangle)) return none;
        const Mask& mask = *o.mask;
        const Affine maskMatrix = maskToPixels(mask, m);
        if (!keepsBoxesUpright(maskMatrix)) return none;
        const SDL_Rect& rect = found->second.rectangle;
        const double texelX = mask.width / found->second.coverage.width, texelY = mask.height / found->second.coverage.height;
        const double left = -mask.width / 2, top = -mask.height / 2, margin = 2;
        const Bounds full = transformedBounds(maskMatrix, left + (rect.x + margin) * texelX, top + (rect.y + margin) * texelY,
                                              left + (rect.x + rect.w - margin) * texelX,
                                              top + (rect.y + rect.h - margin) * texelY);
        if (full.xMin > shown.x - 1 || full.xMax < shown.x + shown.w + 1 || full.yMin > shown.y - 1) return none;
        // The band ends above whatever is drawn into it before the first
        // child that gives one.
        double above = full.yMax - 1;
        for (const Obj& child : o.children()) {
            if (!child->isVisible || child->alpha <= 0) continue;
            if (child->type() == ObjectType::group) return none;
            const Affine cm = m * child->localTransform();
            const Bounds r = child->localRect();
            const Bounds box = transformedBounds(cm, r.xMin, r.yMin, r.xMax, r.yMax);
            if (box.yMin - 2 >= above) continue;
            const double band = child->alpha == 1 ? pictureBand(*child, cm) : none;
            if (band > shown.y) {
                bottom = std::min(above, band);
                break;
            }
            above = box.yMin - 2;
            if (above <= shown.y) return none;
        }
    }
    return bottom > shown.y ? static_cast<int>(std::floor(bottom)) : none;
}

void SceneRenderer::Impl::drawFromLastCover(const DisplayObject& stage, const Affine& contentToPixels,
                                            const SDL_Rect& shown) {
    captureList.collect(stage, contentToPixels, [&](const DisplayObject& o, const Affine& toPixels, double alpha) {
        return coversScreen(o, toPixels, alpha, shown);
    });
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &shown);
    DrawList* const frames = current;
    current = &captureList;
    drawItems(0, captureList.items().size(), shown);
    current = frames;
}

// An upright picture at full opacity whose every pixel is opaque, or an
// opaque fill, over the whole visible area, leaves nothing of what was there
// before. Its box is taken as drawQuad gives it to SDL, and must cover the
// area however the renderer rounds it: by pixel centres, or cut or rounded to
// whole pixels.
bool SceneRenderer::Impl::coversScreen(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect& shown) {
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
    const bool fill = o.type() == ObjectType::rect;
    if (shade(fill ? o.fill : Color{}, o.tint, alpha).a != 255) return false;
    const Bounds r = o.localRect();
    const double w = m.a * r.width(), h = m.d * r.height();
    const Vec2 centre = m.apply({(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2});
    const float x = static_cast<float>(centre.x - w / 2), y = static_cast<float>(centre.y - h / 2);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto covers = [](float start, float length, int from, int to) {
        return start <= from && start + length >= to && static_cast<int>(start) + static_cast<int>(length) >= to &&
               std::lround(start) + std::lround(length) >= to;
    };
    if (!covers(x, fw, shown.x, shown.x + shown.w) || !covers(y, fh, shown.y, shown.y + shown.h)) return false;
    if (fill) return true;
    // A picture still being decoded is not waited for here, nor one freed
    // while unseen made again: it may lie under something that covers it in
    // turn. Being looked at here is no drawing, which keeps a texture.
    const std::string& file = images.fileFor(o.imagePath);
    auto it = imageTextures.find(file);
    if (it == imageTextures.end()) {
        if (stillPreparing(file) || freedUnseen.contains(file)) return false;
        if (!imageTexture(o.imagePath)) return false;
        it = imageTextures.find(file);
    }
    return it != imageTextures.end() && it->second.texture && it->second.opaque;
}

void SceneRenderer::Impl::drawItems(size_t from, size_t to, const SDL_Rect& shown) {
    const std::vector<DrawnItem>& items = current->items();
    for (size_t i = from; i < to; ++i) {
        drawingItem = items[i].object->mask ? current->signaturesOf(i) : std::span<const DrawnSignature>{};
        drawObject(*items[i].object, items[i].parentToPixels, items[i].parentAlpha, &shown);
    }
    drawingItem = {};
}

void SceneRenderer::Impl::drawObject(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha,
                                     const SDL_Rect* clip) {
    if (!o.isVisible || o.alpha <= 0) return;
    const double alpha = parentAlpha * o.alpha;
    const Affine m = parentToPixels * o.localTransform();
    if (o.mask) drawMasked(o, m, alpha, clip);
    else drawBody(o, m, alpha, clip);
}

void SceneRenderer::Impl::drawBody(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect* clip) {
    // Every drawing of a leaf stays inside its local rectangle.
    if (o.type() != ObjectType::group && settings.skipUnseen && clip && !mayTouch(m, o.localRect(), *clip)) {
        // Shown but out of the picture: it may scroll in any frame, so its
        // texture stays as if drawn.
        if (o.type() == ObjectType::image) keepOrPrepareOffScreen(o, m, *clip);
        return;
    }
    switch (o.type()) {
        case ObjectType::group:
            drawGroup(o, m, alpha, clip);
            break;
        case ObjectType::image:
            if (const CachedTexture* t = imageTexture(o.imagePath)) {
                const SDL_Color color = tone(shade({}, o.tint, alpha));
                if (!o.changesEveryFrame || !composite(o.imagePath, m, o.localRect(), color, *t))
                    drawQuad(m, o.localRect(), color, t);
            }
            break;
        case ObjectType::rect:
            drawQuad(m, o.localRect(), tone(shade(o.fill, o.tint, alpha)), nullptr);
            break;
        case ObjectType::roundedRect:
            drawRoundedRect(m, o.localRect(), o.cornerRadius, tone(shade(o.fill, o.tint, alpha)));
            break;
        case ObjectType::circle:
            drawCircle(m, o.localRect(), tone(shade(o.fill, o.tint, alpha)));
            break;
        case ObjectType::text:
            drawText(o, m, alpha);
            break;
        case ObjectType::snapshot:
            if (o.picture)
                if (const CachedTexture* t = pictureTexture(*o.picture))
                    drawQuad(m, o.localRect(), tone(shade({}, o.tint, alpha)), t);
            break;
    }
}

void SceneRenderer::Impl::drawGroup(const DisplayObject& group, const Affine& toPixels, double alpha,
                                    const SDL_Rect* clip) {
    for (const Obj& child : group.children()) drawObject(*child, toPixels, alpha, clip);
}

}  // namespace tb
