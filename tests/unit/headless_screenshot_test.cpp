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
#include "support/game_harness.h"

namespace tb::testing {
namespace {

TEST(HeadlessScreenshot, ALaterShotReusesThePicturesOfTheFirst) {
    TempDir documents, resources;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = static_cast<uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 128;
            p[3] = x < 12 ? 255 : 0;  // a soft transparent edge
        }
    ASSERT_EQ(IMG_SavePNG(picture, resources.file("ramp.png").c_str()), 0);
    SDL_FreeSurface(picture);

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

}  // namespace
}  // namespace tb::testing
