// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing an open play scene with the tray shown and 100 placed stickers,
// frame after frame, with SDL's software renderer at 1280 x 720: an upper
// bound for the window, whose renderer is usually the graphics card's.
#include <cmath>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include "headless_game.h"
#include "heavy_scene.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"

namespace {

// Draws the platform's stage frame after frame at 1280 x 720 through SDL's
// software renderer, once before timing so every texture is loaded.
void drawFramesInSoftware(benchmark::State& state, tb::Platform& platform) {
    const tb::ScreenLayout layout = tb::layoutScreen(1280, 720);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        tb::FontLibrary fonts(platform.fonts, platform.diagnostics);
        tb::RenderSettings settings;
        settings.surface = surface;  // particles composited onto it, as in the headless screenshots
        tb::SceneRenderer scene(renderer, platform.images, fonts, platform.diagnostics, settings);
        scene.draw(*platform.stage, layout);
        for (auto _ : state) {
            scene.draw(*platform.stage, layout);
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void DrawOpenSceneSoftware(benchmark::State& state) {
    tb::bench::HeadlessGame run("tillowby-render-bench");
    nlohmann::json slot = nlohmann::json::array();
    for (int i = 0; i < 100; ++i)
        slot.push_back({{"setID", 2}, {"stickerID", 4 + i % 3}, {"x", 20 + i % 10 * 50}, {"y", 150 + i / 10 * 22},
                        {"rotation", i % 10 == 0 ? 15 : 0}, {"scale", i % 2 ? 1 : -1}, {"locked", false}});
    run.platform.storage.writeDocument("stickerData.txt", nlohmann::json::array({slot}).dump());
    run.platform.storage.writeDocument("savedData.txt",
                                       R"({"appOpenNum": 1, "showPopupAt": 0, "convertedStickers": true,
                                           "convertedFavorite": true, "enableSounds": true})");
    run.game.start(1);
    run.driver.advance(9000);

    drawFramesInSoftware(state, run.platform);
    state.counters["stickers"] = static_cast<double>(run.game.play().uiStickersPlaced.size());
}
BENCHMARK(DrawOpenSceneSoftware)->Unit(benchmark::kMillisecond);

// The heavy scene of the update benchmark (20 stickers animating, about 600
// particles), drawn frame after frame as it stands.
void DrawHeavySceneSoftware(benchmark::State& state) {
    tb::bench::HeavyScene run("tillowby-render-heavy-bench");
    drawFramesInSoftware(state, run.platform);
    state.counters["particles"] = run.particles().particleCount();
    state.counters["animating"] = run.animatingCount();
}
BENCHMARK(DrawHeavySceneSoftware)->Unit(benchmark::kMillisecond);

// The heavy scene running, a frame of the game's logic before each drawing
// (not timed), drawn with and without the cache of its unchanged bottom.
// The resting stickers stay cached under the animating ones; with `drag`, a resting sticker is carried
// across the others, the cache's worst case.
void DrawHeavySceneCache(benchmark::State& state, bool cached, bool drag) {
    tb::bench::HeavyScene run("tillowby-render-cache-bench");
    const tb::ScreenLayout layout = tb::layoutScreen(1280, 720);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::ostringstream ignored;
    const tb::PlacedSticker& carried = *run.game.play().uiStickersPlaced.at(tb::bench::HeavyScene::kStickers - 30);
    const double startX = carried.x(), startY = carried.y();
    int frame = 0;
    auto step = [&] {
        if (drag) {
            const double x = startX + 150 * std::sin(frame / 20.0), y = startY + 60 * std::cos(frame / 20.0);
            run.driver.execute("touch moved " + std::to_string(x) + " " + std::to_string(y), ignored);
        }
        ++frame;
        run.step();
        run.trimParticles();
    };
    {
        tb::FontLibrary fonts(run.platform.fonts, run.platform.diagnostics);
        tb::RenderSettings settings;
        settings.cacheLowerLayers = cached;
        settings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
        settings.surface = surface;
        tb::SceneRenderer scene(renderer, run.platform.images, fonts, run.platform.diagnostics, settings);
        if (drag) run.driver.execute("touch began " + std::to_string(startX) + " " + std::to_string(startY), ignored);
        for (int i = 0; i < 10; ++i) {
            step();
            scene.draw(*run.platform.stage, layout);
        }
        double cachedItems = 0, drawnItems = 0;
        for (auto _ : state) {
            state.PauseTiming();
            step();
            state.ResumeTiming();
            scene.draw(*run.platform.stage, layout);
            SDL_RenderFlush(renderer);
            cachedItems += scene.cacheStats().cachedItems;
            drawnItems += scene.cacheStats().drawnItems;
        }
        const double frames = static_cast<double>(state.iterations());
        if (cached && frames > 0) {
            state.counters["cachedItems"] = cachedItems / frames;
            state.counters["drawnItems"] = drawnItems / frames;
            state.counters["rebuilds"] = static_cast<double>(scene.cacheStats().rebuilds);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK_CAPTURE(DrawHeavySceneCache, atRestUncached, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawHeavySceneCache, atRestCached, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawHeavySceneCache, draggingUncached, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawHeavySceneCache, draggingCached, true, true)->Unit(benchmark::kMillisecond);

}  // namespace
