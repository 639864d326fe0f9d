// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/scene_renderer_impl.h"

namespace tb {

namespace {

SDL_Rect visibleArea(const ScreenLayout& layout) {
    const double left = layout.originX + layout.screenLeftX * layout.contentScale;
    const double top = layout.originY + layout.screenTopY * layout.contentScale;
    SDL_Rect r{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
               static_cast<int>(std::lround(layout.visibleWidth * layout.contentScale)),
               static_cast<int>(std::lround(layout.visibleHeight * layout.contentScale))};
    SDL_Rect screen{0, 0, layout.pixelWidth, layout.pixelHeight};
    SDL_IntersectRect(&r, &screen, &r);
    return r;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, ImageFiles& images, FontLibrary& fonts,
                             const Diagnostics& diagnostics, const RenderSettings& settings)
    : impl_(std::make_unique<Impl>(renderer, images, fonts, diagnostics, settings)) {}

SceneRenderer::~SceneRenderer() = default;

const LayerCacheStats& SceneRenderer::cacheStats() const { return impl_->layers.stats(); }

const PictureWork& SceneRenderer::pictureWork() const { return impl_->pictureWork; }

const RenderWork& SceneRenderer::work() const { return impl_->work; }

void SceneRenderer::draw(const DisplayObject& stage, const ScreenLayout& layout) {
    Impl& s = *impl_;
    s.pictureWork = {};
    // What the last drawing left out goes before anything new goes up, so
    // a screen's pictures are not held beside those of the screen it covers.
    s.freeReleasedImages(s.frame - 1, true);
    s.freeSetAside(s.frame - 1);
    // Pictures decoded ahead go up a little each frame, so no frame takes
    // all of a screen's uploads at once.
    uploadAhead();
    s.scale = layout.contentScale;
    s.screenWidth = layout.pixelWidth;
    s.screenHeight = layout.pixelHeight;
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    const Affine contentToPixels{layout.contentScale, 0, 0, layout.contentScale, layout.originX, layout.originY};
    // Nothing outside the area the game laid out for: a letter-boxed screen
    // keeps its bars black.
    const SDL_Rect shown = visibleArea(layout);
    // The cache stands for the screen; a capture draws into a texture of its own.
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (s.settings.cacheLowerLayers && !SDL_GetRenderTarget(s.renderer) && SDL_RenderTargetSupported(s.renderer))
        format = s.screenFormat();
    if (format != SDL_PIXELFORMAT_UNKNOWN) {
        s.drawCached(stage, contentToPixels, layout, shown, format);
    } else if (s.settings.cacheLowerLayers && SDL_GetRenderTarget(s.renderer)) {
        s.drawFromLastCover(stage, contentToPixels, shown);
    } else {
        if (!SDL_GetRenderTarget(s.renderer)) s.layers.release();
        s.drawWhole(stage, contentToPixels, shown);
    }
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    if (s.settings.skipUnchangedFrames && !SDL_GetRenderTarget(s.renderer))
        s.shownFrame.drawn(stage, layout, s.images.suffix(), contentToPixels, shown, s.coversShown(shown));
    if (!s.requestedFrame.empty()) {
        const SDL_Rect near{shown.x - shown.w, shown.y - shown.h, 3 * shown.w, 3 * shown.h};
        s.sightPending(stage, contentToPixels, near);
        s.letFarPendingGo();
    }
    s.freeReleasedImages(s.frame, false);
    s.freeSetAside(s.frame);
    s.freeReleasedMasks();
    if (++s.frame % kEvictionPeriodFrames == 0) {
        s.keepCachedInUse();
        evictIdle(s.imageTextures, s.frame, kIdleFramesBeforeFreeingImages);
        s.freeIdleLargeImages();
        s.freeFarImages();
        evictIdle(s.textTextures, s.frame, kIdleFramesBeforeFreeingTexts);
        evictIdle(s.pictureTextures, s.frame, kIdleFramesBeforeFreeingSnapshots);
        s.compositor.freeIdle(s.frame, kIdleFramesBeforeFreeingImages);
    }
}

bool SceneRenderer::showsLastFrame(const DisplayObject& stage, const ScreenLayout& layout) {
    Impl& s = *impl_;
    if (!s.settings.skipUnchangedFrames || SDL_GetRenderTarget(s.renderer)) return false;
    const Affine contentToPixels{layout.contentScale, 0, 0, layout.contentScale, layout.originX, layout.originY};
    const SDL_Rect shown = visibleArea(layout);
    return s.shownFrame.unchanged(stage, layout, s.images.suffix(), contentToPixels, shown, s.coversShown(shown));
}

void SceneRenderer::forgetShownFrame() {
    impl_->shownFrame.forget();
    impl_->screenKept = false;
}

void SceneRenderer::uploadAhead() {
    Impl& s = *impl_;
    const Uint64 uploadStart = SDL_GetPerformanceCounter();
    s.uploadDecoded(s.settings.uploadBudgetMs);
    s.uploadReadMasks(uploadStart, s.settings.uploadBudgetMs);
    s.pictureWork.uploadMs = msSince(uploadStart);
}

std::shared_ptr<Picture> SceneRenderer::capture(const DisplayObject& stage, const ScreenLayout& layout) {
    Impl& s = *impl_;
    const int w = layout.pixelWidth, h = layout.pixelHeight;
    if (w <= 0 || h <= 0 || !SDL_RenderTargetSupported(s.renderer)) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    SDL_Texture* was = SDL_GetRenderTarget(s.renderer);
    if (SDL_SetRenderTarget(s.renderer, target) != 0) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    draw(stage, layout);
    // A driver that draws later (llvmpipe) keeps every texture it drew with
    // until it has drawn, even those freed meanwhile, while a capture may
    // never be read or shown: its drawing is started now. With OpenGL that
    // is a flush, which does not wait, so the drawing goes on beside the
    // game's own work; elsewhere reading a pixel waits for it.
    if (s.glFlush) {
        s.startDriverDrawing();
    } else {
        uint8_t corner[4];
        const SDL_Rect first{0, 0, 1, 1};
        SDL_RenderReadPixels(s.renderer, &first, SDL_PIXELFORMAT_RGBA32, corner, 4);
    }
    SDL_SetRenderTarget(s.renderer, was);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    auto held = std::make_unique<Impl::HeldCapture>();
    held->owner = s.self;
    held->texture.texture = target;
    held->texture.width = w;
    held->texture.height = h;
    held->texture.visible = {0, 0, w, h};
    // The drawing starts from opaque black and every blend it uses keeps
    // what lies under it opaque.
    held->texture.opaque = true;
    Impl::HeldCapture* kept = held.get();
    auto picture = Picture::makeHeld(w, h, std::move(held));
    s.captures.emplace(kept, picture.get());
    return picture;
}

bool SceneRenderer::preparing(const std::string& packPath) const {
    const std::string& file = impl_->images.fileFor(packPath);
    return !file.empty() && impl_->stillPreparing(file);
}

void SceneRenderer::prepareImage(const std::string& packPath) {
    ++impl_->liveImages[packPath];
    impl_->prepareImage(packPath);
}

void SceneRenderer::prepareAhead(const std::string& packPath) { impl_->prepareImage(packPath); }

void SceneRenderer::noteImage(const std::string& packPath) { ++impl_->liveImages[packPath]; }

void SceneRenderer::releaseMask(const std::string& packPath) {
    const std::string& file = impl_->images.fileFor(packPath);
    if (!file.empty()) impl_->releasedMasks.insert(file);
}

void SceneRenderer::prepareMask(const std::string& packPath) {
    Impl& s = *impl_;
    const std::string& file = s.images.fileFor(packPath);
    s.releasedMasks.erase(file);
    if (file.empty() || s.maskTextures.contains(file) || s.maskCoverages.contains(file) ||
        (s.maskUploading && s.maskUploading->file == file) || !kWorkerThreads)
        return;
    // SDL_image sets its decoders up on first use, which is not safe beside
    // another thread: done here first.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    s.maskCoverages.emplace(file, std::async(std::launch::async, [file] {
        ReadCoverage coverage = readMaskCoverage(file);
        SDL_TLSCleanup();  // SDL's error text of this thread, which only its own end frees
        return coverage;
    }));
}

void SceneRenderer::releaseImage(const std::string& packPath) {
    Impl& s = *impl_;
    auto it = s.liveImages.find(packPath);
    if (it == s.liveImages.end()) return;
    if (--it->second > 0) return;
    s.liveImages.erase(it);
    s.released.push_back(packPath);
}

void SceneRenderer::freeTexturesIdleFor(uint64_t draws) {
    Impl& s = *impl_;
    s.keepCachedInUse();
    evictIdle(s.imageTextures, s.frame, draws);
    evictIdle(s.textTextures, s.frame, draws);
    evictIdle(s.pictureTextures, s.frame, draws);
    s.compositor.freeIdle(s.frame, draws);
}

Uint32 SceneRenderer::Impl::screenFormat() const {
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) return SDL_GetWindowPixelFormat(window);
    return settings.surfaceFormat;
}

void SceneRenderer::Impl::drawWhole(const DisplayObject& stage, const Affine& contentToPixels, const SDL_Rect& shown) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &shown);
    drawObject(stage, contentToPixels, 1, &shown);
}

}  // namespace tb
