// SPDX-License-Identifier: GPL-2.0-or-later
// The game's frames drawn with the unchanged bottom of the screen kept in a
// texture, against the same frames drawn whole, on the title, a scene
// opening, stickers dragged and tapped, the tray, the clear-all popup and the
// masked lock ring: every pixel must agree on SDL's software renderer, and
// all but a few sampling ties on OpenGL.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "particles/particles.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "play/play_scene.h"
#include "support/game_harness.h"
#include "support/gl_drawing.h"

namespace tb::testing {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// Where the frames are drawn: SDL's software renderer on a picture in
// memory, or OpenGL in a hidden window of SDL's offscreen video driver.
enum class Drawing { software, openGl };

// A renderer and what it shows after a frame is drawn, RGBA.
struct Screen {
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight * 4);

    explicit Screen(Drawing drawing) {
        if (drawing == Drawing::software) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
            renderer = SDL_CreateSoftwareRenderer(surface);
            return;
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window = SDL_CreateWindow("cached drawing", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    ~Screen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
    }
    void read() {
        SDL_RenderFlush(renderer);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kWidth * 4);
    }
};

// Ten placed stickers in two rows across the middle of the scene.
std::string tenStickers() {
    nlohmann::json slot = nlohmann::json::array();
    for (int i = 0; i < 10; ++i)
        slot.push_back({{"setID", 2}, {"stickerID", 4 + i % 3}, {"x", 60 + i % 5 * 90}, {"y", 180 + i / 5 * 90},
                        {"rotation", i % 3 == 0 ? 15 : 0}, {"scale", i % 2 ? 1 : -1}, {"locked", false}});
    return nlohmann::json::array({slot}).dump();
}

class CachedDrawingTest : public ::testing::TestWithParam<Drawing> {
protected:
    void SetUp() override {
        if (GetParam() == Drawing::openGl) {
#ifdef TILLOWBY_LEAK_CHECKED
            // The system's D-Bus and OpenGL libraries keep allocations to the
            // end of the process, which the leak checker would report.
            GTEST_SKIP() << "OpenGL is left out of leak-checked builds";
#endif
            // Over SDL_VIDEODRIVER too: the test command sets it to "dummy".
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
            videoStarted_ = true;
        }
        screen_ = std::make_unique<Screen>(GetParam());
        wholeScreen_ = std::make_unique<Screen>(GetParam());
        if (!screen_->renderer || !wholeScreen_->renderer)
            GTEST_SKIP() << "no OpenGL renderer here: " << SDL_GetError();
    }
    void TearDown() override {
        cached_.reset();
        whole_.reset();
        screen_.reset();
        wholeScreen_.reset();
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }

    // redrawAreas: on OpenGL, each frame is drawn over the last one the
    // cached drawing presented, only where they differ (SDL's software
    // renderer clips a scaled copy with other sampling than it draws it
    // whole, so it draws every frame whole), in the exact union of the
    // changed boxes as on software OpenGL.
    void open(int scene, bool liftClearItems = true, bool redrawAreas = true) {
        documents_.write("stickerData.txt", tenStickers());
        documents_.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
            "convertedStickers": true, "convertedFavorite": true})");
        HarnessOptions o;
        o.scene = scene;
        o.width = kWidth;
        o.height = kHeight;
        h_ = std::make_unique<GameHarness>(o, &documents_);
        fonts_ = std::make_unique<FontLibrary>(h_->platform.fonts, h_->platform.diagnostics);
        RenderSettings cachedSettings;
        cachedSettings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
        cachedSettings.liftClearItems = liftClearItems;
        areas_ = redrawAreas && GetParam() == Drawing::openGl;
        cachedSettings.redrawChangedAreas = cachedSettings.exactChangedAreas = areas_;
        cached_ = std::make_unique<SceneRenderer>(screen_->renderer, h_->platform.images, *fonts_,
                                                  h_->platform.diagnostics, cachedSettings);
        whole_ = std::make_unique<SceneRenderer>(wholeScreen_->renderer, h_->platform.images, *fonts_,
                                                 h_->platform.diagnostics, RenderSettings{.cacheLowerLayers = false});
    }

    // Forgets the game and what was counted, for open() to start anew.
    void reset() {
        cached_.reset();
        whole_.reset();
        fonts_.reset();
        h_.reset();
        drawn_ = byAreas_ = fromCache_ = withKeptMaskPasses_ = withLiftedItems_ = mostPixels_ = mostLevels_ = 0;
        firstDifference_.clear();
    }

    // Runs `count` frames of the game, drawing each both ways.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            h_->advance(1000.0 / 60);
            drawAndCompare();
        }
    }
    void touch(const std::string& phase, double x, double y) {
        h_->run("touch " + phase + " " + std::to_string(x) + " " + std::to_string(y));
        frames(1);
    }
    void drag(double x0, double y0, double x1, double y1, int moves) {
        touch("began", x0, y0);
        for (int i = 1; i <= moves; ++i) touch("moved", x0 + (x1 - x0) * i / moves, y0 + (y1 - y0) * i / moves);
        touch("ended", x1, y1);
    }

    void drawAndCompare() {
        const ScreenLayout layout = h_->platform.screen();
        cached_->draw(*h_->platform.stage, layout);
        screen_->read();
        if (screen_->window) SDL_RenderPresent(screen_->renderer);
        whole_->draw(*h_->platform.stage, layout);
        wholeScreen_->read();
        const std::vector<uint8_t>& cachedPixels = screen_->pixels;
        const std::vector<uint8_t>& wholePixels = wholeScreen_->pixels;
        ++drawn_;
        byAreas_ = static_cast<int>(cached_->work().framesByAreas);
        if (cached_->cacheStats().cachedItems > 0) ++fromCache_;
        if (cached_->cacheStats().keptMaskPasses > 0) ++withKeptMaskPasses_;
        if (cached_->cacheStats().liftedItems > 0) ++withLiftedItems_;
        int different = 0;
        if (cachedPixels != wholePixels)
            for (size_t i = 0; i < cachedPixels.size(); i += 4) {
                if (std::memcmp(&cachedPixels[i], &wholePixels[i], 4) == 0) continue;
                ++different;
                for (size_t c = 0; c < 4; ++c)
                    mostLevels_ = std::max(mostLevels_, std::abs(cachedPixels[i + c] - wholePixels[i + c]));
            }
        mostPixels_ = std::max(mostPixels_, different);
        if (different > 0 && firstDifference_.empty())
            firstDifference_ = "frame " + std::to_string(drawn_) + ": " + std::to_string(different) + " pixels";
    }

    // Every pixel the same on the software renderer. OpenGL samples a
    // scaled picture a little differently in a texture (drawn upside down)
    // than in the window where a texel edge falls on a pixel's centre: a row
    // of a picture here and there, a few levels apart.
    void expectSamePictures(int leastFromCache) {
        if (GetParam() == Drawing::software) {
            EXPECT_EQ(firstDifference_, "") << "the cached drawing differs";
        } else {
            EXPECT_LE(mostPixels_, kWidth * kHeight / 1000) << firstDifference_;
            EXPECT_LE(mostLevels_, 24) << firstDifference_;
        }
        EXPECT_GE(fromCache_, leastFromCache) << "of " << drawn_ << " frames";
        if (areas_) EXPECT_GT(byAreas_, 0) << "no frame redrew only its changed areas, of " << drawn_;
        else EXPECT_EQ(byAreas_, 0);
    }

    PlayScene& play() { return h_->game.play(); }

    TempDir documents_;
    std::unique_ptr<GameHarness> h_;
    bool videoStarted_ = false;
    std::unique_ptr<Screen> screen_, wholeScreen_;  // the cached drawing's and the whole one's
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SceneRenderer> cached_, whole_;
    bool areas_ = false;
    int drawn_ = 0, byAreas_ = 0, fromCache_ = 0, withKeptMaskPasses_ = 0, withLiftedItems_ = 0;
    std::string firstDifference_;
    int mostPixels_ = 0, mostLevels_ = 0;  // in any one frame
};

TEST_P(CachedDrawingTest, TitleFromLaunchThroughTheCarouselTurning) {
    open(0);
    frames(330);  // the intro and the title's figures coming in
    drag(400, 192, 150, 192, 4);
    frames(90);
    expectSamePictures(100);
}

TEST_P(CachedDrawingTest, SceneOpeningFromTheTitle) {
    open(0);
    h_->advance(5500);
    h_->run("touch began 256 345\nadvance 17\ntouch ended 256 345");
    frames(240);
    expectSamePictures(100);
}

TEST_P(CachedDrawingTest, StickerDraggedAcrossTheOthersKeepsWhatLiesBelowCached) {
    open(1);
    h_->advance(8000);
    frames(10);
    touch("began", 60, 180);
    int cachedWhileDragging = 0;
    for (int i = 1; i <= 40; ++i) {
        touch("moved", 60 + 10 * i, 180 + 2 * i);
        cachedWhileDragging += cached_->cacheStats().cachedItems > 0;
    }
    touch("ended", 460, 260);
    frames(60);
    expectSamePictures(80);
    EXPECT_GE(cachedWhileDragging, 35) << "the scene below the dragged sticker stays cached";
}

TEST_P(CachedDrawingTest, TappedStickerAnimatesWithParticles) {
    for (const bool lift : {true, false}) {
        SCOPED_TRACE(lift ? "clear items lifted into the cache" : "nothing lifted");
        // Drawn by areas the tray is seldom drawn at all: its kept mask
        // passes are seen with every frame drawn whole.
        open(1, lift, lift);
        h_->advance(8000);
        frames(10);
        touch("began", 150, 180);
        touch("ended", 150, 180);
        int withParticles = 0;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            withParticles += h_->game.particles().particleCount() > 0;
        }
        EXPECT_GT(withParticles, 10);
        expectSamePictures(60);
        // The tapped sticker's change is mended in the cache around what lay
        // above it, where clipped drawing gives the whole drawing's pixels.
        if (GetParam() == Drawing::openGl) EXPECT_GT(cached_->cacheStats().repairs, 0u);
        else EXPECT_EQ(cached_->cacheStats().repairs, 0u);
        // Above the animating sticker and clear of it, the resting tray and
        // bar come from the cache; else the tray is laid over from its kept
        // mask passes.
        if (lift) EXPECT_GE(withLiftedItems_, 60);
        else EXPECT_GE(withKeptMaskPasses_, 60);
        reset();
    }
}

TEST_P(CachedDrawingTest, TrayScrolledAndFlung) {
    open(1);
    h_->advance(8000);
    frames(10);
    drag(400, 45.75, 200, 45.75, 6);
    frames(90);
    drag(150, 45.75, 450, 45.75, 3);
    frames(90);
    expectSamePictures(100);
}

TEST_P(CachedDrawingTest, ClearAllPopupOpenedAndClosed) {
    open(1);
    h_->advance(8000);
    frames(10);
    const double barY = h_->game.app().screen.safeTopY + 10;
    touch("began", play().eraseControl.hitArea->x, barY);
    touch("ended", play().eraseControl.hitArea->x, barY);
    frames(60);
    ASSERT_EQ(h_->game.app().screens.current(), tb::Screen::confirmation);
    const ScreenMetrics& s = h_->game.app().screen;
    touch("began", s.halfW, s.halfH + 63);  // "no"
    touch("ended", s.halfW, s.halfH + 63);
    frames(90);
    expectSamePictures(60);
}

TEST_P(CachedDrawingTest, HoldingAStickerFillsTheMaskedLockRing) {
    open(1);
    h_->advance(8000);
    frames(10);
    touch("began", 240, 270);
    frames(200);
    touch("ended", 240, 270);
    frames(60);
    int locked = 0;
    for (const auto& sticker : play().uiStickersPlaced) locked += sticker->locked;
    EXPECT_EQ(locked, 1);
    expectSamePictures(150);
}

INSTANTIATE_TEST_SUITE_P(Renderers, CachedDrawingTest, ::testing::Values(Drawing::software, Drawing::openGl),
                         [](const auto& info) { return info.param == Drawing::software ? "Software" : "OpenGl"; });

}  // namespace
}  // namespace tb::testing
