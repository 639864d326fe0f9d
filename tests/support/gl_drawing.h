// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An OpenGL renderer (Mesa's, on the processor) on a hidden window of an X
// server of the test's own, drawing the tree into a texture that is then
// read back. Without Xvfb or OpenGL, and in builds with the leak checker, it
// is not ready and draws nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/render/scene_renderer.h"
#include "support/promo_servers.h"

// Defined in builds with AddressSanitizer, whose leak checker would blame
// the tests for what the system's D-Bus and OpenGL libraries keep.
#if defined(__SANITIZE_ADDRESS__)
#define TILLOWBY_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TILLOWBY_LEAK_CHECKED 1
#endif
#endif

namespace tb::testing {

class GlDrawing {
public:
    GlDrawing();
    ~GlDrawing();
    GlDrawing(const GlDrawing&) = delete;
    GlDrawing& operator=(const GlDrawing&) = delete;

    bool ready() const { return renderer_ != nullptr; }
    // Why it is not ready, for the test's skip message.
    const std::string& whyNotReady() const { return whyNotReady_; }

    // The stage drawn at the layout's pixel size by a new scene renderer; null when not ready.
    // With `frames`, the same renderer draws that many frames, `beforeFrame(n)` called
    // before frame n (from 0), and the last is read.
    std::shared_ptr<Picture> draw(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                  FontLibrary& fonts, const Diagnostics& diagnostics, const RenderSettings& settings,
                                  int frames = 1, const std::function<void(int)>& beforeFrame = {});
    // A new scene renderer handed to `use`, which draws with it into a target
    // of the layout's pixel size; then the target is read. Null when not ready.
    std::shared_ptr<Picture> drawWith(const ScreenLayout& layout, ImageFiles& images, FontLibrary& fonts,
                                      const Diagnostics& diagnostics, const RenderSettings& settings,
                                      const std::function<void(SceneRenderer&)>& use);
    // The same drawn onto the window itself, as the game draws its frames
    // (the cache of the frame's unchanged bottom is used there only), each
    // frame presented but the last, which is read before it would be.
    // `afterFrame` is shown the renderer after each frame's drawing.
    std::shared_ptr<Picture> drawOnWindow(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                          FontLibrary& fonts, const Diagnostics& diagnostics,
                                          const RenderSettings& settings, int frames,
                                          const std::function<void(int)>& beforeFrame = {},
                                          const std::function<void(const SceneRenderer&)>& afterFrame = {});

private:
    std::optional<ChildProcess> xvfb_;
    std::optional<std::string> oldDisplay_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string whyNotReady_;
};

// True when the run demands the OpenGL drawing (TILLOWBY_REQUIRE_GL=1, set by
// the test command for the normal build, where Xvfb and Mesa are installed):
// a missing OpenGL then fails the test instead of skipping it.
bool openGlRequired();

}  // namespace tb::testing

// Ends the test where `gl` cannot draw: skipped visibly, or failed when the
// run demands OpenGL.
#define TILLOWBY_NEED_GL(gl)                                                                       \
    do {                                                                                           \
        if (!(gl).ready()) {                                                                       \
            if (::tb::testing::openGlRequired()) FAIL() << "no OpenGL drawing: " << (gl).whyNotReady(); \
            GTEST_SKIP() << "no OpenGL drawing: " << (gl).whyNotReady();                           \
        }                                                                                          \
    } while (false)
