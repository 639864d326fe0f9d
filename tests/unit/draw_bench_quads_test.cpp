// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing benchmark hands plain SDL (and SFML) the tree as a flat list of
// quads. Its figures are fair only if that list draws what the game's
// renderer draws: the same pictures, turned, mirrored, faded, tinted and
// clipped alike, and nothing hidden.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "bench/window/quad_list.h"
#include "bench/window/sdl_quads.h"
#include "platform/render/scene_renderer.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// 32 x 32, a different colour in each quarter, so any turn or mirror shows.
void writeQuartersPng(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            std::memcpy(p, colours[(y >= 16) * 2 + (x >= 16)], 3);
            p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// The quad list drawn by the plain SDL drawer on a software renderer.
std::shared_ptr<Picture> drawPlain(const bench::QuadList& list, const ScreenLayout& layout) {
    auto picture = Picture::make(layout.pixelWidth, layout.pixelHeight);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, layout.pixelWidth, layout.pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        bench::SdlQuads plain(renderer);
        plain.draw(list);
        SDL_RenderFlush(renderer);
    }
    for (int y = 0; y < layout.pixelHeight; ++y)
        std::memcpy(picture->rgba.data() + static_cast<size_t>(y) * layout.pixelWidth * 4,
                    static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, layout.pixelWidth * 4);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return picture;
}

TEST(DrawBenchQuads, ThePlainDrawerShowsWhatTheGamesRendererShows) {
    const fs::path dir = fs::temp_directory_path() / ("tillowby-quads-" + std::to_string(::getpid()));
    fs::create_directories(dir / "pics");
    writeQuartersPng(dir / "pics" / "quarters.png");
    Diagnostics diagnostics;
    Storage storage(dir.string(), dir.string());
    const ScreenLayout layout = layoutScreen(1024, 768);  // two pixels a content unit
    ImageFiles images(storage, diagnostics, layout.imageSuffix);
    FontRegistry registry;
    FontLibrary fonts(registry, diagnostics);

    Obj stage = newGroup();
    auto add = [&](Obj o, double x, double y, const Obj& parent = nullptr) {
        o->x = x;
        o->y = y;
        (parent ? parent : stage)->insert(o);
        return o;
    };
    auto quarters = [] { return newImage("pics/quarters.png", 60, 60); };
    add(quarters(), 60, 60);
    add(quarters(), 160, 60)->xScale = -1;
    add(quarters(), 260, 60)->yScale = -1;
    Obj turned = add(quarters(), 380, 70);
    turned->rotation = 30;
    turned->tint = {1, 0.5, 0.5, 1};
    turned->alpha = 0.6;
    Obj faded = add(newGroup(), 60, 200);
    faded->alpha = 0.5;
    Obj turnedOver = add(quarters(), 0, 0, faded);
    turnedOver->rotation = -90;
    turnedOver->xScale = -1.5;
    Obj window = add(newGroup(), 200, 200);
    window->mask = Mask{"", 40, 30, 5, 0};
    add(newImage("pics/quarters.png", 80, 80), 0, 0, window);
    Obj hidden = add(newGroup(), 300, 200);
    hidden->isVisible = false;
    add(quarters(), 0, 0, hidden);
    add(newRect(40, 20, {0, 1, 0, 1}), 400, 200)->rotation = 45;
    add(newRect(40, 20, {1, 0, 1, 0.5}), 400, 300);
    Obj corner = add(quarters(), 40, 300);
    corner->anchorX = corner->anchorY = 0;
    corner->xScale = 0.5;
    auto red = Picture::make(2, 2);
    for (size_t i = 0; i < red->rgba.size(); i += 4) red->rgba[i] = red->rgba[i + 3] = 255;
    add(newSnapshot(red, 30, 30), 200, 320);

    const auto game = renderToPicture(*stage, layout, images, fonts, diagnostics);
    bench::QuadList list(images, fonts);
    list.flatten(*stage, layout);
    const auto plain = drawPlain(list, layout);

    EXPECT_EQ(list.counts.quads, 10) << "every visible picture and rectangle, the hidden one left out";
    // Edges may fall a pixel apart; the pictures themselves may not.
    int drawn = 0, different = 0;
    for (size_t i = 0; i < game->rgba.size(); i += 4) {
        const uint8_t* a = &game->rgba[i];
        const uint8_t* b = &plain->rgba[i];
        drawn += a[0] + a[1] + a[2] > 0;
        different += std::abs(a[0] - b[0]) > 40 || std::abs(a[1] - b[1]) > 40 || std::abs(a[2] - b[2]) > 40;
    }
    EXPECT_GT(drawn, 40000);
    EXPECT_LT(different, drawn / 100) << different << " of " << drawn << " pixels differ";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tb
