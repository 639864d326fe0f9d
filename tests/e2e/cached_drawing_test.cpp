// The game's frames drawn with the unchanged bottom of the screen kept in a
// texture, against the same frames drawn whole: every pixel must agree, on
// the title, a scene opening, stickers dragged and tapped, the tray, the
// clear-all popup and the masked lock ring.
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "particles/particles.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// A software renderer on a picture of its own.
struct SurfaceRenderer {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SurfaceRenderer(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {}
    ~SurfaceRenderer() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    const uint8_t* row(int y) const { return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch; }
};

// Ten placed stickers in two rows across the middle of the scene.
std::string tenStickers() {
    nlohmann::json slot = nlohmann::json::array();
    for (int i = 0; i < 10; ++i)
        slot.push_back({{"setID", 2}, {"stickerID", 4 + i % 3}, {"x", 60 + i % 5 * 90}, {"y", 180 + i / 5 * 90},
                        {"rotation", i % 3 == 0 ? 15 : 0}, {"scale", i % 2 ? 1 : -1}, {"locked", false}});
    return nlohmann::json::array({slot}).dump();
}

class CachedDrawingTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 360;

    void open(int scene) {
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
        cached_ = std::make_unique<SceneRenderer>(cachedScreen_.renderer, h_->platform.images, *fonts_,
                                                  h_->platform.diagnostics, cachedSettings);
        whole_ = std::make_unique<SceneRenderer>(wholeScreen_.renderer, h_->platform.images, *fonts_,
                                                 h_->platform.diagnostics, RenderSettings{.cacheLowerLayers = false});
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
        whole_->draw(*h_->platform.stage, layout);
        SDL_RenderFlush(cachedScreen_.renderer);
        SDL_RenderFlush(wholeScreen_.renderer);
        ++drawn_;
        if (cached_->cacheStats().cachedItems > 0) ++fromCache_;
        int different = 0;
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t *a = cachedScreen_.row(y), *b = wholeScreen_.row(y);
            if (std::memcmp(a, b, kWidth * 4) == 0) continue;
            for (int x = 0; x < kWidth * 4; x += 4) different += std::memcmp(a + x, b + x, 4) != 0;
        }
        if (different > 0 && firstDifference_.empty())
            firstDifference_ = "frame " + std::to_string(drawn_) + ": " + std::to_string(different) + " pixels";
    }

    void expectSamePictures(int leastFromCache) {
        EXPECT_EQ(firstDifference_, "") << "the cached drawing differs";
        EXPECT_GE(fromCache_, leastFromCache) << "of " << drawn_ << " frames";
    }

    PlayScene& play() { return h_->game.play(); }

    TempDir documents_;
    std::unique_ptr<GameHarness> h_;
    SurfaceRenderer cachedScreen_{kWidth, kHeight}, wholeScreen_{kWidth, kHeight};
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SceneRenderer> cached_, whole_;
    int drawn_ = 0, fromCache_ = 0;
    std::string firstDifference_;
};

TEST_F(CachedDrawingTest, TitleFromLaunchThroughTheCarouselTurning) {
    open(0);
    frames(330);  // the intro and the title's figures coming in
    drag(400, 192, 150, 192, 4);
    frames(90);
    expectSamePictures(100);
}

TEST_F(CachedDrawingTest, SceneOpeningFromTheTitle) {
    open(0);
    h_->advance(5500);
    h_->run("touch began 256 345\nadvance 17\ntouch ended 256 345");
    frames(240);
    expectSamePictures(100);
}

TEST_F(CachedDrawingTest, StickerDraggedAcrossTheOthersKeepsWhatLiesBelowCached) {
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

TEST_F(CachedDrawingTest, TappedStickerAnimatesWithParticles) {
    open(1);
    h_->advance(8000);
    frames(10);
    touch("began", 150, 180);
    touch("ended", 150, 180);
    int withParticles = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        withParticles += h_->game.app().particles->particleCount() > 0;
    }
    EXPECT_GT(withParticles, 10);
    expectSamePictures(60);
}

TEST_F(CachedDrawingTest, TrayScrolledAndFlung) {
    open(1);
    h_->advance(8000);
    frames(10);
    drag(400, 45.75, 200, 45.75, 6);
    frames(90);
    drag(150, 45.75, 450, 45.75, 3);
    frames(90);
    expectSamePictures(100);
}

TEST_F(CachedDrawingTest, ClearAllPopupOpenedAndClosed) {
    open(1);
    h_->advance(8000);
    frames(10);
    const double barY = h_->game.app().screen.safeTopY + 10;
    touch("began", play().eraseControl.hitArea->x, barY);
    touch("ended", play().eraseControl.hitArea->x, barY);
    frames(60);
    ASSERT_EQ(h_->game.app().state.currentState, "confirmation");
    const ScreenMetrics& s = h_->game.app().screen;
    touch("began", s.halfW, s.halfH + 63);  // "no"
    touch("ended", s.halfW, s.halfH + 63);
    frames(90);
    expectSamePictures(60);
}

TEST_F(CachedDrawingTest, HoldingAStickerFillsTheMaskedLockRing) {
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

}  // namespace
}  // namespace tb::testing
