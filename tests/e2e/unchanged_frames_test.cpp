// SPDX-License-Identifier: GPL-2.0-or-later
// A frame that would draw what the screen shows already is left undrawn:
// the renderer tells such a frame from its list of items, and the window's
// loop then neither draws nor presents it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/sdl_backend.h"
#include "play/play_scene.h"
#include "shell/game.h"
#include "support/game_harness.h"
#include "support/window_game.h"

namespace tb::testing {
namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr double kStepMs = 1000.0 / 60.0;

// Four stickers on the pig pen's ground, one of them turned.
void placeFourStickers(const TempDir& documents) {
    nlohmann::json slot = nlohmann::json::array();
    for (int i = 0; i < 4; ++i)
        slot.push_back({{"setID", 2}, {"stickerID", 4 + i % 3}, {"x", 80 + i * 110}, {"y", 220},
                        {"rotation", i == 1 ? 20 : 0}, {"scale", 1}, {"locked", false}});
    documents.write("stickerData.txt", nlohmann::json::array({slot}).dump());
    documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
        "convertedStickers": true, "convertedFavorite": true})");
}

// Every frame the renderer calls unchanged is, drawn anyway, the very
// picture the last drawing left on the screen; and it does call the
// frames of a scene at rest unchanged.
TEST(UnchangedFrames, AFrameCalledUnchangedDrawsTheSamePixelsAsTheLastOne) {
    TempDir documents;
    placeFourStickers(documents);
    HarnessOptions options;
    options.scene = 1;
    options.width = kWidth;
    options.height = kHeight;
    GameHarness game(options, &documents);
    Platform& p = game.platform;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer) << SDL_GetError();
    FontLibrary fonts(p.fonts, p.diagnostics);
    RenderSettings settings;
    settings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
    int unchanged = 0, changed = 0, wrong = 0;
    {
        SceneRenderer scene(renderer, p.images, fonts, p.diagnostics, settings);
        std::vector<uint8_t> shown(kWidth * kHeight * 4), drawn(shown.size());
        auto frame = [&] {
            game.advance(kStepMs);
            const bool same = scene.showsLastFrame(*p.stage, p.screen());
            scene.draw(*p.stage, p.screen());
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, drawn.data(), kWidth * 4);
            if (same && drawn != shown) ++wrong;
            (same ? unchanged : changed) += 1;
            shown.swap(drawn);
        };
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) frame();
        };
        auto touch = [&](const std::string& phase, double x, double y) {
            game.run("touch " + phase + " " + std::to_string(x) + " " + std::to_string(y));
            frame();
        };
        frames(600);  // the intro, the bar and the tray coming in, then rest
        const int unchangedAtRest = unchanged;
        frames(120);
        EXPECT_EQ(unchanged - unchangedAtRest, 120) << "a scene at rest draws nothing";
        // A sticker dragged, let go, tapped (its animation plays), and the tray flung.
        touch("began", 190, 220);
        for (int i = 1; i <= 6; ++i) touch("moved", 190 + 20 * i, 220 - 5 * i);
        touch("ended", 310, 190);
        frames(60);
        touch("began", 310, 190);
        touch("ended", 310, 190);
        frames(240);
        touch("began", 400, 45);
        for (int i = 1; i <= 4; ++i) touch("moved", 400 - 40 * i, 45);
        touch("ended", 240, 45);
        frames(240);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    EXPECT_EQ(wrong, 0) << "frames called unchanged that drew something else";
    EXPECT_GT(changed, 200) << "the intro, the drag, the animation and the fling are drawn";
    EXPECT_GT(unchanged, 300);
}

// In the window's loop a scene at rest is neither drawn nor presented while
// the logic keeps its steps; a change on the stage is drawn at once.
TEST(UnchangedFrames, TheWindowDrawsNoFrameOfASceneAtRest) {
    TempDir documents;
    placeFourStickers(documents);
    WindowGame window(kWidth, kHeight, 60, 1, documents);
    Game& game = window.game;

    constexpr int kRestFrom = 600, kMoveAt = 720, kEndAt = 780;
    int frame = 0, stepsAtRest = 0, drawnAtRest = 0, drawnAfterMove = 0;
    window.backend.setFrameObserver([&](const SdlBackend::FrameTiming& t) {
        ++frame;
        if (frame > kRestFrom && frame <= kMoveAt) {
            stepsAtRest += t.logicSteps;
            drawnAtRest += t.drawn;
        }
        if (frame == kMoveAt) game.app().layers.stickersGroup->x += 3;
        if (frame > kMoveAt) drawnAfterMove += t.drawn;
        if (frame == kEndAt) WindowGame::quit();
    });
    window.backend.run(window.platform);
    EXPECT_EQ(game.app().screens.current(), Screen::game);
    EXPECT_EQ(stepsAtRest, kMoveAt - kRestFrom) << "the logic runs its 60 steps a second";
    EXPECT_EQ(drawnAtRest, 0);
    EXPECT_GE(drawnAfterMove, 1) << "the moved stickers are drawn";
}

}  // namespace
}  // namespace tb::testing
