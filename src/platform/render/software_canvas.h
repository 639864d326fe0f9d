// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A picture in memory that the tree is drawn into by SDL's software
// renderer. It keeps its renderer, and the textures of its last drawing, so
// drawing the same screen again decodes nothing; what a drawing shows for
// the first time is decoded side by side before it.
#include <memory>

#include <SDL.h>

#include "platform/render/scene_renderer.h"

namespace tb {

class SoftwareCanvas {
public:
    SoftwareCanvas(int pixelWidth, int pixelHeight, ImageFiles& images, FontLibrary& fonts,
                   const Diagnostics& diagnostics, const RenderSettings& settings = {});
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Draws the stage with the layout (of the canvas's pixel size) into a new
    // picture; a black one when SDL could not make the canvas.
    std::shared_ptr<Picture> draw(const DisplayObject& stage, const ScreenLayout& layout);
    // Where the last drawing spent its time on pictures; null without a canvas.
    const PictureWork* pictureWork() const { return scene_ ? &scene_->pictureWork() : nullptr; }

private:
    void prepareMasks(const DisplayObject& object);

    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
};

}  // namespace tb
