// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the tree into a picture in memory, and writing pictures as PNGs.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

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

SoftwareCanvas::~SoftwareCanvas() {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Picture> SoftwareCanvas::draw(const DisplayObject& stage, const ScreenLayout& layout) {
    auto picture = Picture::make(width_, height_);
    if (!scene_) return picture;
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

std::shared_ptr<Picture> renderToPicture(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                         FontLibrary& fonts, const Diagnostics& diagnostics,
                                         const RenderSettings& settings) {
    return SoftwareCanvas(layout.pixelWidth, layout.pixelHeight, images, fonts, diagnostics, settings)
        .draw(stage, layout);
}

// Screenshots are written often (a scripted run takes dozens): the fastest
// compression keeps the file a little larger and its pixels the same.
bool savePng(const Picture& picture, const std::string& file) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    const std::vector<uint8_t>& rgba = picture.pixels();
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y)
            png_write_row(png, rgba.data() + static_cast<size_t>(y) * picture.width * 4);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

}  // namespace tb
