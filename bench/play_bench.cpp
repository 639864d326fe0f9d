// SPDX-License-Identifier: GPL-2.0-or-later
// Per-frame cost of an open play scene with many stickers placed, and of
// writing every scene's layout (flush to disk included).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "headless_game.h"

namespace {

// Scene 1 open, with `stickersPerScene` cows saved in each of the nine scenes.
struct OpenScene : tb::bench::HeadlessGame {
    explicit OpenScene(int stickersPerScene) : HeadlessGame("tillowby-play-bench") {
        nlohmann::json slots = nlohmann::json::array();
        for (int scene = 0; scene < 9; ++scene) {
            nlohmann::json slot = nlohmann::json::array();
            for (int i = 0; i < stickersPerScene; ++i)
                slot.push_back({{"setID", 2}, {"stickerID", 4}, {"w", 188}, {"h", 144}, {"x", 20 + i % 30 * 16},
                                {"y", 120 + i / 30 * 20}, {"rotation", 0}, {"scale", 1}, {"locked", false}});
            slots.push_back(slot);
        }
        platform.storage.writeDocument("stickerData.txt", slots.dump());
        platform.storage.writeDocument("savedData.txt",
                                       R"({"appOpenNum": 1, "showPopupAt": 0, "convertedStickers": true,
                                           "convertedFavorite": true, "enableSounds": true})");
        game.start(1);
        driver.advance(9000);
    }
};

// A whole frame of the platform with the scene open: due timers, tweens, every
// frame listener the scene registered (positionStickers over the placed
// stickers among them), audio fades and requests, as the game runs it.
void SceneFrameWith300PlacedStickers(benchmark::State& state) {
    OpenScene scene(300);
    const size_t placed = scene.game.play().uiStickersPlaced.size();
    if (!scene.game.app().screens.is(tb::Screen::game) || placed != 300) {
        state.SkipWithError(("the scene did not open with 300 stickers placed (" + std::to_string(placed) + ")").c_str());
        return;
    }
    for (auto _ : state) scene.platform.runFrame((scene.platform.frameCount() + 1) * tb::kFrameMs);
    state.counters["stickers"] = static_cast<double>(scene.game.play().uiStickersPlaced.size());
}
BENCHMARK(SceneFrameWith300PlacedStickers)->Unit(benchmark::kMicrosecond);

// Each call follows a move, so the layouts file really changes every time.
void SaveStickersNineScenesOf100(benchmark::State& state) {
    OpenScene scene(100);
    tb::Obj moved = scene.game.play().uiStickersPlaced.front()->image;
    for (auto _ : state) {
        moved->x += 1;
        scene.game.play().layout.saveStickers();
    }
}
BENCHMARK(SaveStickersNineScenesOf100)->Unit(benchmark::kMillisecond);

}  // namespace
