// SPDX-License-Identifier: GPL-2.0-or-later
// The renderer's cache of the unchanged bottom of the frame, on SDL's
// software renderer: which objects it holds as the frames go by, what an
// opaque picture over the whole screen hides, and drawing into a texture;
// every frame is compared pixel by pixel with the same frame drawn whole.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL_image.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "support/picture_folder.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 128, kHeight = 96;

// A 32 x 24 green picture, opaque, or with one pixel half transparent.
void writeGreenPng(const fs::path& file, bool onePixelSeeThrough) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 24, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = 40;
            p[1] = 200;
            p[2] = 60;
            p[3] = onePixelSeeThrough && x == 10 && y == 10 ? 128 : 255;
        }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// A 32 x 24 white picture: a mask covering all it spans.
void writeWhitePng(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 24, 32, SDL_PIXELFORMAT_RGBA32);
    std::memset(s->pixels, 255, static_cast<size_t>(s->h) * s->pitch);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

struct SurfaceRenderer {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~SurfaceRenderer() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

class LayerCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeGreenPng(pictures_.dir / "pics" / "opaque.png", false);
        writeGreenPng(pictures_.dir / "pics" / "seeThrough.png", true);
        writeWhitePng(pictures_.dir / "pics" / "white.png");
        RenderSettings settings;
        settings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
        cached_ = std::make_unique<SceneRenderer>(cachedScreen_.renderer, pictures_.images, pictures_.fonts, pictures_.diagnostics, settings);
        whole_ = std::make_unique<SceneRenderer>(wholeScreen_.renderer, pictures_.images, pictures_.fonts, pictures_.diagnostics,
                                                 RenderSettings{.cacheLowerLayers = false});
        stage_ = newGroup();
    }

    Obj add(Obj o, double x, double y) {
        o->x = x;
        o->y = y;
        stage_->insert(o);
        return o;
    }
    // A picture over the visible area, `grow` content units wider than it.
    Obj addBackdrop(const std::string& file, double grow = 0) {
        return add(newImage("pics/" + file, layout_.visibleWidth + grow, layout_.visibleHeight),
                   layout_.screenLeftX + layout_.visibleWidth / 2, layout_.screenTopY + layout_.visibleHeight / 2);
    }

    // Draws the stage both ways and counts the pixels that differ.
    int drawFrame() {
        cached_->draw(*stage_, layout_);
        whole_->draw(*stage_, layout_);
        return differentPixels(cachedScreen_.surface, wholeScreen_.surface);
    }
    static int differentPixels(SDL_Surface* a, SDL_Surface* b) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch + x * 4,
                                 static_cast<uint8_t*>(b->pixels) + y * b->pitch + x * 4, 4) != 0;
        return n;
    }
    const LayerCacheStats& stats() const { return cached_->cacheStats(); }

    ScreenLayout layout_ = layoutScreen(kWidth, kHeight);
    testing::PictureFolder pictures_{"tillowby-layer-cache", layout_.imageSuffix};
    SurfaceRenderer cachedScreen_, wholeScreen_;
    std::unique_ptr<SceneRenderer> cached_, whole_;
    Obj stage_;
};

TEST_F(LayerCacheTest, ObjectsJoinOnceSettledAndAChangeStartsItAgainBelowIt) {
    std::vector<Obj> rects;
    for (int i = 0; i < 6; ++i)
        rects.push_back(add(newRect(120, 90, {0.2 * i, 1 - 0.15 * i, 0.5, 0.6}), 100 + 50 * i, 150 + 10 * i));
    for (int f = 0; f < 6; ++f) ASSERT_EQ(drawFrame(), 0) << "frame " << f;
    EXPECT_EQ(stats().cachedItems, 6u);
    EXPECT_EQ(stats().drawnItems, 0u);

    rects[2]->x += 7;
    EXPECT_EQ(drawFrame(), 0);
    EXPECT_EQ(stats().cachedItems, 2u) << "only those below the change";
    for (int f = 0; f < 5; ++f) ASSERT_EQ(drawFrame(), 0);
    EXPECT_EQ(stats().cachedItems, 6u) << "all back once it stays put";
    EXPECT_EQ(stats().rebuilds, 2u);

    // The top one moving every frame: everything below it stays cached, built once more.
    for (int f = 0; f < 20; ++f) {
        rects[5]->rotation += 3;
        ASSERT_EQ(drawFrame(), 0) << "frame " << f;
    }
    EXPECT_EQ(stats().cachedItems, 5u);
    EXPECT_EQ(stats().drawnItems, 1u);
    EXPECT_EQ(stats().rebuilds, 3u);
}

// Resting items above a moving one go into the cache while they keep clear
// of it and of whatever below them is drawn every frame; one it comes over
// is drawn in its place again. Every frame is the whole drawing's, to the bit.
TEST_F(LayerCacheTest, RestingItemsClearOfTheChangesBelowThemAreLiftedIntoTheCache) {
    add(newRect(500, 380, {0.3, 0.3, 0.8, 1}), 256, 192);
    add(newRect(60, 40, {0.9, 0.8, 0.1, 0.7}), 60, 60);  // rests below the moving one
    Obj moving = add(newRect(30, 30, {1, 0.2, 0.2, 0.8}), 100, 250);
    add(newImage("pics/seeThrough.png", 64, 48), 400, 60);  // far from where it goes
    add(newRect(40, 40, {0.1, 0.9, 0.4, 0.5}), 110, 260);   // over it where it starts
    add(newRect(40, 40, {0.9, 0.9, 0.9, 0.5}), 160, 310);   // over the one over it
    add(newRect(60, 30, {0.5, 0.1, 0.6, 0.9}), 400, 250);   // over it where it goes
    int f = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i, ++f) {
            moving->rotation = 5.0 * f;
            ASSERT_EQ(drawFrame(), 0) << "frame " << f << ", the moving one at " << moving->x;
        }
    };
    frames(12);
    EXPECT_EQ(stats().cachedItems, 2u) << "the backdrop and the one resting below the moving one";
    EXPECT_EQ(stats().liftedItems, 2u) << "the two far from it";
    EXPECT_EQ(stats().drawnItems, 3u) << "it, the one over it and the one over that";
    const uint64_t rebuilds = stats().rebuilds;

    moving->x = 400;
    frames(1);
    EXPECT_EQ(stats().liftedItems, 1u) << "the one it came over, drawn in its place at once";
    frames(8);
    EXPECT_EQ(stats().liftedItems, 3u) << "those it left, lifted once they stayed clear";
    EXPECT_EQ(stats().drawnItems, 2u);

    moving->x = 100;
    frames(8);
    EXPECT_EQ(stats().liftedItems, 2u);
    EXPECT_EQ(stats().rebuilds, rebuilds + 2) << "once for each drop: lifting more only adds on top";
}

// A picture drawn opaque across the top of the screen (a tray's solid band)
// goes into the cache above its band although a moving item reaches under
// it: the moving item is drawn below the band only, where it shows, and the
// picture's part below its band in its place. What lies above it inside the
// band is lifted too. Every frame is the whole drawing's, to the bit.
TEST_F(LayerCacheTest, AnOpaqueBandIsLiftedAboveWhatMovesUnderIt) {
    add(newRect(layout_.visibleWidth, layout_.visibleHeight, {0.3, 0.3, 0.8, 1}), 256, 192);
    add(newRect(60, 40, {0.9, 0.8, 0.1, 0.7}), 60, 300);
    Obj moving = add(newRect(60, 120, {1, 0.2, 0.2, 0.8}), 200, 100);
    Obj band = add(newImage("pics/opaque.png", 700, 160), 256, 0);
    add(newRect(40, 20, {1, 1, 1, 0.5}), 350, 30);                              // on it
    add(newRect(layout_.visibleWidth, 40, {0.1, 0.1, 0.3, 0.75}), 256, 20);  // a bar over it
    bool split = false;
    for (int f = 0; f < 40; ++f) {
        moving->rotation = 4.0 * f;
        moving->y = 100 - (f % 20) * 3;  // up into the band and back
        ASSERT_EQ(drawFrame(), 0) << "frame " << f;
        split = split || stats().splitItem;
    }
    EXPECT_TRUE(split);
    EXPECT_TRUE(stats().splitItem);
    EXPECT_EQ(stats().liftedItems, 3u) << "the band above its bottom, what lies on it, and the bar";

    // A picture that lets what lies beneath show through is no band there.
    band->imagePath = "pics/seeThrough.png";
    for (int f = 0; f < 12; ++f) {
        moving->rotation = 4.0 * f;
        ASSERT_EQ(drawFrame(), 0) << "frame " << f << " with the see-through band";
    }
}

TEST_F(LayerCacheTest, APictureOverTheWholeScreenHidesWhatChangesBeneathOnlyWhenNothingShowsThrough) {
    struct Case {
        const char* what;
        const char* file;
        double alpha, rotation, grow;
        bool hides;
    };
    const Case cases[] = {
        {"opaque, over all of it", "opaque.png", 1, 0, 0, true},
        {"one pixel see-through", "seeThrough.png", 1, 0, 0, false},
        {"not quite at full opacity", "opaque.png", 0.99, 0, 0, false},
        {"turned over", "opaque.png", 1, 180, 0, false},
        {"a little narrower than the screen", "opaque.png", 1, 0, -12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage_ = newGroup();
        Obj beneath = add(newRect(2000, 2000, {1, 0, 0, 1}), 256, 192);
        Obj backdrop = addBackdrop(c.file, c.grow);
        backdrop->alpha = c.alpha;
        backdrop->rotation = c.rotation;
        add(newCircle(40, {1, 1, 1, 0.5}), 256, 192);
        add(newRect(60, 60, {0, 0, 1, 0.7}), 300, 200);
        for (int f = 0; f < 8; ++f) {
            beneath->fill.g = f % 2 ? 0.5 : 0;
            ASSERT_EQ(drawFrame(), 0) << "frame " << f;
        }
        EXPECT_EQ(stats().cachedItems > 0, c.hides);
    }
}

TEST_F(LayerCacheTest, DrawingIntoATextureLeavesTheCacheAloneAndANewLayoutStartsItAgain) {
    for (int i = 0; i < 4; ++i) add(newRect(80, 80, {0.25 * i, 0.5, 1 - 0.25 * i, 0.5}), 150 + 60 * i, 190);
    for (int f = 0; f < 6; ++f) ASSERT_EQ(drawFrame(), 0);
    ASSERT_EQ(stats().cachedItems, 4u);
    const uint64_t rebuilds = stats().rebuilds;

    SDL_Texture* capture =
        SDL_CreateTexture(cachedScreen_.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    ASSERT_TRUE(capture);
    SDL_SetRenderTarget(cachedScreen_.renderer, capture);
    stage_->children()[0]->x += 5;  // only the capture sees it
    cached_->draw(*stage_, layout_);
    whole_->draw(*stage_, layout_);
    SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_RenderReadPixels(cachedScreen_.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, read->pixels, read->pitch), 0);
    EXPECT_EQ(differentPixels(read, wholeScreen_.surface), 0);
    SDL_FreeSurface(read);
    SDL_SetRenderTarget(cachedScreen_.renderer, nullptr);
    SDL_DestroyTexture(capture);
    stage_->children()[0]->x -= 5;
    EXPECT_EQ(drawFrame(), 0);
    EXPECT_EQ(stats().cachedItems, 4u);
    EXPECT_EQ(stats().rebuilds, rebuilds);

    layout_ = fitLaidOutArea(layout_, kWidth - 20, kHeight);
    for (int f = 0; f < 6; ++f) ASSERT_EQ(drawFrame(), 0) << "frame " << f;
    EXPECT_EQ(stats().cachedItems, 4u);
    EXPECT_EQ(stats().rebuilds, rebuilds + 1);
}

}  // namespace
}  // namespace tb
