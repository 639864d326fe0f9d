// SPDX-License-Identifier: GPL-2.0-or-later
// Headless screenshots keep their renderer between shots: a picture read for
// one screenshot is not read again for the next, and every shot shows the
// same as a one-off drawing of the same tree.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/software_canvas.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// A 16 x 16 colour ramp with a soft transparent edge.
void writeRamp(const std::string& file) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = static_cast<uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 128;
            p[3] = x < 12 ? 255 : 0;  // a soft transparent edge
        }
    ASSERT_EQ(IMG_SavePNG(picture, file.c_str()), 0);
    SDL_FreeSurface(picture);
}

TEST(HeadlessScreenshot, ALaterShotReusesThePicturesOfTheFirst) {
    TempDir documents, resources;
    writeRamp(resources.file("ramp.png"));

    HeadlessBackend backend(640, 480, HeadlessNet::offline);
    Platform platform(backend, PlatformConfig{documents.path(), resources.path(), {}, 1});
    platform.diagnostics.setEnabled(false);
    Obj image = newImage("ramp.png", 200, 150);
    image->x = 256;
    image->y = 192;
    image->rotation = 30;
    platform.stage->insert(image);
    Obj masked = newRect(100, 100, {0, 1, 0, 1});
    masked->x = 100;
    masked->y = 100;
    masked->rotation = 20;
    masked->mask = Mask{"ramp.png", 100, 100};
    platform.stage->insert(masked);

    FontRegistry noFonts;
    Diagnostics quiet;
    quiet.setEnabled(false);
    FontLibrary fonts(noFonts, quiet);
    const auto oneOff = renderToPicture(*platform.stage, platform.screen(), platform.images, fonts, quiet);
    const auto first = platform.captureScreen();
    ASSERT_TRUE(first && oneOff);
    EXPECT_EQ(first->rgba, oneOff->rgba);

    // The second shot draws the picture from what the first one read.
    std::filesystem::remove(resources.file("ramp.png"));
    const auto second = platform.captureScreen();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rgba, first->rgba);
    // Later shots of the unchanged screen start from its kept drawing, and
    // keep the pictures that drawing shows: moved, the picture is still there.
    for (int shot = 0; shot < 4; ++shot) EXPECT_EQ(platform.captureScreen()->rgba, first->rgba);
    image->x += 40;
    platform.captureScreen();
    image->x -= 40;
    EXPECT_EQ(platform.captureScreen()->rgba, first->rgba);
    const auto blank = renderToPicture(*platform.stage, platform.screen(), platform.images, fonts, quiet);
    EXPECT_NE(blank->rgba, first->rgba) << "the file really is gone";

    // A shot without the pictures lets them go: memory stays that of one screen.
    image->isVisible = masked->isVisible = false;
    const auto empty = platform.captureScreen();
    image->isVisible = true;
    EXPECT_EQ(platform.captureScreen()->rgba, empty->rgba) << "the picture was read again, and is gone";
}


// The canvas reads what a shot shows for the first time ahead of drawing it,
// side by side, and draws the same pixels as a renderer that reads each
// picture as the drawing meets it.
TEST(HeadlessScreenshot, TheFirstShotReadsItsPicturesAheadAndDrawsTheSame) {
    TempDir documents, resources;
    for (const char* name : {"a.png", "b.png", "c.png"}) writeRamp(resources.file(name));
    HeadlessBackend backend(320, 240, HeadlessNet::offline);
    Platform platform(backend, PlatformConfig{documents.path(), resources.path(), {}, 1});
    platform.diagnostics.setEnabled(false);
    double x = 60;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        Obj image = newImage(name, 90, 70);
        image->x = x += 50;
        image->y = 100;
        image->rotation = x / 10;
        platform.stage->insert(image);
    }
    Obj masked = newRect(80, 80, {0, 0, 1, 1});
    masked->x = 200;
    masked->y = 160;
    masked->mask = Mask{"c.png", 80, 80};
    platform.stage->insert(masked);

    FontRegistry noFonts;
    Diagnostics quiet;
    quiet.setEnabled(false);
    FontLibrary fonts(noFonts, quiet);
    const ScreenLayout& layout = platform.screen();
    SoftwareCanvas canvas(layout.pixelWidth, layout.pixelHeight, platform.images, fonts, quiet);
    const auto shot = canvas.draw(*platform.stage, layout);
    ASSERT_TRUE(canvas.pictureWork());
    EXPECT_EQ(canvas.pictureWork()->loadedPictures, 0) << "the drawing read a picture itself";

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, layout.pixelWidth, layout.pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        RenderSettings settings;
        settings.surface = surface;
        settings.surfaceFormat = surface->format->format;
        SceneRenderer asItMeetsThem(renderer, platform.images, fonts, quiet, settings);
        asItMeetsThem.draw(*platform.stage, layout);
        SDL_RenderFlush(renderer);
        EXPECT_EQ(asItMeetsThem.pictureWork().loadedPictures, 3);
    }
    std::vector<uint8_t> drawn;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        drawn.insert(drawn.end(), row, row + surface->w * 4);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    EXPECT_EQ(shot->rgba, drawn);
}

}  // namespace
}  // namespace tb::testing
