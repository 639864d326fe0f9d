// Drawing an open play scene with the tray shown and 100 placed stickers,
// frame after frame, with SDL's software renderer at 1280 x 720: an upper
// bound for the window, whose renderer is usually the graphics card's.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "headless_game.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"

namespace {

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

    const tb::ScreenLayout layout = tb::layoutScreen(1280, 720);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        tb::FontLibrary fonts(run.platform.fonts, run.platform.diagnostics);
        tb::SceneRenderer scene(renderer, run.platform.images, fonts, run.platform.diagnostics);
        scene.draw(*run.platform.stage, layout);  // loads every texture once
        for (auto _ : state) {
            scene.draw(*run.platform.stage, layout);
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    state.counters["stickers"] = static_cast<double>(run.game.play().uiStickersPlaced.size());
}
BENCHMARK(DrawOpenSceneSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
