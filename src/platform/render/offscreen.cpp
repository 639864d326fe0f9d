// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the tree into a picture in memory.
#include <cstring>

#include "platform/render/scene_renderer.h"
#include "platform/render/software_canvas.h"

namespace tb {

SoftwareCanvas::SoftwareCanvas(int pixelWidth, int pixelHeight, ImageFiles& images, FontLibrary& fonts,
                               const Diagnostics& diagnostics, const RenderSettings& settings)
    : width_(pixelWidth), height_(pixelHeight) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return;
    RenderSettings drawing = settings;
    drawing.surface = surface_;
    // Knowing the surface's format lets the unchanged bottom of the screen
    // stay drawn from one screenshot to the next.
    drawing.surfaceFormat = surface_->format->format;
    scene_ = std::make_unique<SceneRenderer>(renderer_, images, fonts, diagnostics, drawing);
}

// The order matters: the scene destroys textures belonging to the renderer, and the renderer draws
// on the surface, so each goes before what it uses.
SoftwareCanvas::~SoftwareCanvas() {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::prepareMasks(const DisplayObject& o) {
    if (!o.isVisible || o.alpha <= 0) return;
    if (o.mask && !o.mask->image.empty()) scene_->prepareMask(o.mask->image);
    for (const Obj& child : o.children()) prepareMasks(*child);
}

std::shared_ptr<Picture> SoftwareCanvas::draw(const DisplayObject& stage, const ScreenLayout& layout) {
    auto picture = Picture::make(width_, height_);
    if (!scene_) return picture;
    // What the drawing would read one after another as it meets it (a
    // script's first shot reads every picture of the screen) is read side by
    // side: the pictures on the decode threads and this one, the masks on
    // threads of their own.
    scene_->prepareShown(stage);
    prepareMasks(stage);
    scene_->finishPreparing();
    scene_->draw(stage, layout);
    SDL_RenderFlush(renderer_);
    // Pictures of the screen shown now stay for the next drawing; those of
    // other screens go, so a long run through every screen stays small.
    scene_->freeTexturesIdleFor(1);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(picture->rgba.data() + y * rowBytes, static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch,
                    rowBytes);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return picture;
}

// The canvas lives only for this call, so its textures are made anew each time; the returned
// picture has its own copy of the pixels.
std::shared_ptr<Picture> renderToPicture(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                         FontLibrary& fonts, const Diagnostics& diagnostics,
                                         const RenderSettings& settings) {
    return SoftwareCanvas(layout.pixelWidth, layout.pixelHeight, images, fonts, diagnostics, settings)
        .draw(stage, layout);
}

}  // namespace tb
