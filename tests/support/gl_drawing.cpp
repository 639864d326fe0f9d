// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/gl_drawing.h"

#include <cstdlib>
#include <vector>

namespace tb::testing {

// Draws scenes with an OpenGL renderer on a virtual X display of its own and returns the pixels,
// so no real screen is needed. The constructor starts Xvfb, points SDL at it and makes a hidden
// window with a renderer; if a step fails, renderer_ stays null, whyNotReady_ holds the reason and
// the drawing methods return null. draw and drawWith render into a texture, drawOnWindow into the
// window itself. The destructor restores the display settings.
GlDrawing::GlDrawing() {
#ifdef TILLOWBY_LEAK_CHECKED
    // The system's D-Bus and OpenGL libraries keep allocations to the end of
    // the process, which the leak checker would report as the test's.
    whyNotReady_ = "left out of leak-checked builds";
    return;
#endif
    // With -displayfd 1 Xvfb picks a free display number and prints it on its standard output, so
    // runs side by side don't fight over one number.
    xvfb_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                  true, "/dev/null");
    if (xvfb_->firstLine().empty()) {
        whyNotReady_ = "Xvfb did not start";
        return;
    }
    // Kept for the destructor; it stays unset when there was no DISPLAY, and the variable is then
    // removed again.
    if (const char* display = std::getenv("DISPLAY")) oldDisplay_ = display;
    ::setenv("DISPLAY", (":" + xvfb_->firstLine()).c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);  // over SDL_VIDEODRIVER too
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNotReady_ = std::string("no X11 video: ") + SDL_GetError();
        return;
    }
    window_ = SDL_CreateWindow("drawing", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    // Drawing into a texture, as drawWith does, needs the target texture flag.
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info;
    // SDL may choose a driver of another kind, so the name decides: "opengl" and "opengles2" pass,
    // while "software" is dropped and counts as no renderer.
    if (renderer_ && (SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) whyNotReady_ = "no OpenGL renderer on Xvfb";
}

bool openGlRequired() {
    const char* required = std::getenv("TILLOWBY_REQUIRE_GL");
    // Only the exact value 1 counts; unset, empty or "true" all mean not required.
    return required && std::string(required) == "1";
}

GlDrawing::~GlDrawing() {
    // The renderer belongs to the window, so it goes first, and both go before the video subsystem
    // is closed.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (oldDisplay_) ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
    else ::unsetenv("DISPLAY");
}

std::shared_ptr<Picture> GlDrawing::draw(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                         FontLibrary& fonts, const Diagnostics& diagnostics,
                                         const RenderSettings& settings, int frames,
                                         const std::function<void(int)>& beforeFrame) {
    return drawWith(layout, images, fonts, diagnostics, settings, [&](SceneRenderer& scene) {
        // One SceneRenderer draws all the frames, so anything it keeps between frames is carried
        // on, and the picture returned shows the last frame only.
        for (int n = 0; n < frames; ++n) {
            if (beforeFrame) beforeFrame(n);
            scene.draw(stage, layout);
        }
    });
}

std::shared_ptr<Picture> GlDrawing::drawWith(const ScreenLayout& layout, ImageFiles& images, FontLibrary& fonts,
                                             const Diagnostics& diagnostics, const RenderSettings& settings,
                                             const std::function<void(SceneRenderer&)>& use) {
    if (!renderer_) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            layout.pixelWidth, layout.pixelHeight);
    if (!target) return nullptr;
    auto picture = Picture::make(layout.pixelWidth, layout.pixelHeight);
    // Set before the scene renderer is made, so that everything it draws lands in the texture.
    SDL_SetRenderTarget(renderer_, target);
    {
        // The inner block ends the scene renderer's life before the target is reset and destroyed.
        SceneRenderer scene(renderer_, images, fonts, diagnostics, settings);
        use(scene);
        // Reads from the current target, so it must run before the target is reset. A row takes 4
        // bytes a pixel: 256 bytes for a width of 64.
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), layout.pixelWidth * 4);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    return picture;
}

std::shared_ptr<Picture> GlDrawing::drawOnWindow(const DisplayObject& stage, const ScreenLayout& layout,
                                                 ImageFiles& images, FontLibrary& fonts, const Diagnostics& diagnostics,
                                                 const RenderSettings& settings, int frames,
                                                 const std::function<void(int)>& beforeFrame,
                                                 const std::function<void(const SceneRenderer&)>& afterFrame) {
    if (!renderer_) return nullptr;
    SDL_SetWindowSize(window_, layout.pixelWidth, layout.pixelHeight);
    int w = 0, h = 0;
    // The window may not have taken the new size; giving up here avoids returning a picture of the
    // wrong size.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != layout.pixelWidth || h != layout.pixelHeight)
        return nullptr;
    auto picture = Picture::make(layout.pixelWidth, layout.pixelHeight);
    {
        SceneRenderer scene(renderer_, images, fonts, diagnostics, settings);
        for (int n = 0; n < frames; ++n) {
            if (beforeFrame) beforeFrame(n);
            scene.draw(stage, layout);
            if (afterFrame) afterFrame(scene);
            // The last frame is not presented, because the back buffer's content is undefined
            // after a present and the pixels are still to be read. Of 3 frames, the first two are
            // presented.
            if (n + 1 < frames) SDL_RenderPresent(renderer_);
        }
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), layout.pixelWidth * 4);
    }
    return picture;
}

}  // namespace tb::testing
