// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots written again from the kept file only while the pixels are
// the same: a change of one pixel, or of the size, is encoded anew.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "platform/render/shot_writer.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

std::shared_ptr<Picture> gradient(int width, int height) {
    auto picture = Picture::make(width, height);
    for (size_t i = 0; i < picture->rgba.size(); ++i) picture->rgba[i] = static_cast<uint8_t>(i * 7 % 251);
    return picture;
}

// The file's pixels, read back as RGBA.
std::vector<uint8_t> pixelsOf(const std::string& file) {
    SDL_Surface* read = IMG_Load(file.c_str());
    if (!read) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    std::vector<uint8_t> out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

TEST(ShotWriter, WritesTheKeptFileOnlyForTheSamePixels) {
    TempDir dir;
    ShotWriter shots;
    const auto first = gradient(40, 30);
    ASSERT_TRUE(shots.write(*first, dir.file("a.png")));
    EXPECT_EQ(pixelsOf(dir.file("a.png")), first->rgba);

    // Another picture with the same pixels: the kept file, byte for byte.
    ASSERT_TRUE(shots.write(*gradient(40, 30), dir.file("b.png")));
    EXPECT_EQ(shots.reusedShots(), 1u);
    EXPECT_EQ(TempDir::readFile(dir.file("b.png")), TempDir::readFile(dir.file("a.png")));

    struct Case {
        const char* what;
        std::shared_ptr<Picture> picture;
    };
    auto onePixel = gradient(40, 30);
    onePixel->rgba[4 * (40 * 29 + 39) + 3] ^= 1;  // the last pixel's alpha
    const Case changed[] = {{"one pixel", onePixel}, {"the same bytes in another shape", gradient(30, 40)}};
    for (const Case& c : changed) {
        ASSERT_TRUE(shots.write(*c.picture, dir.file("c.png"))) << c.what;
        EXPECT_EQ(shots.reusedShots(), 1u) << c.what;
        EXPECT_EQ(pixelsOf(dir.file("c.png")), c.picture->rgba) << c.what;
    }
    // Tall enough to be deflated in strips side by side, of rows not shared
    // out evenly: read back whole.
    const auto tall = gradient(97, 301);
    ASSERT_TRUE(shots.write(*tall, dir.file("tall.png")));
    EXPECT_EQ(pixelsOf(dir.file("tall.png")), tall->rgba);
    EXPECT_FALSE(shots.write(*first, dir.file("missing/d.png")));
    EXPECT_FALSE(shots.write(Picture{}, dir.file("e.png"))) << "an empty picture is no PNG";
}

// The driver's screenshot command goes through it: a second shot of a
// screen nothing changed on is not encoded again.
TEST(ShotWriter, TheDriverReusesTheShotOfAnUnchangedScreen) {
    TempDir documents, resources;
    HeadlessBackend backend(320, 240, HeadlessNet::offline);
    Platform platform(backend, PlatformConfig{documents.path(), resources.path(), {}, 1});
    platform.diagnostics.setEnabled(false);
    Obj box = newRect(60, 40, {1, 0.5, 0, 1});
    box->x = 100;
    box->y = 80;
    platform.stage->insert(box);
    HeadlessDriver driver(platform, nullptr);
    std::ostringstream out;
    for (const char* name : {"a.png", "b.png"}) driver.execute(std::string("screenshot ") + documents.file(name), out);
    EXPECT_EQ(driver.shots().reusedShots(), 1u);
    box->x += 10;
    driver.execute("screenshot " + documents.file("c.png"), out);
    EXPECT_EQ(driver.shots().reusedShots(), 1u);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(pixelsOf(documents.file("c.png")), pixelsOf(documents.file("a.png")));
}

}  // namespace
}  // namespace tb::testing
