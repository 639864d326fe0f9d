// SPDX-License-Identifier: GPL-2.0-or-later
// The headless driver's screenshot of an open play scene with 100 placed
// stickers at 1280 x 720, as a script takes it: the screen drawn into the
// software canvas and written as a PNG. Apart: the first shot, a shot with
// nothing changed since the last, a shot after one sticker moved, a shot
// while tapped stickers give off particles, and the PNG writing alone.
#include <filesystem>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "headless_game.h"
#include "platform/render/scene_renderer.h"

namespace {

// Scene 1 open with 100 stickers placed, none of them moving.
struct StillScene : tb::bench::HeadlessGame {
    static constexpr int kStickers = 100;

    StillScene() : HeadlessGame("tillowby-screenshot-bench") {
        nlohmann::json slot = nlohmann::json::array();
        for (int i = 0; i < kStickers; ++i)
            slot.push_back({{"setID", 2}, {"stickerID", 4 + i % 3}, {"x", 30 + i % 10 * 50}, {"y", 130 + i / 10 * 24},
                            {"rotation", i % 10 == 0 ? 15 : 0}, {"scale", i % 2 ? 1 : -1}, {"locked", false}});
        openSceneWithLayout(nlohmann::json::array({slot}).dump());
        file = (std::filesystem::path(documents) / "shot.png").string();
    }

    void shot(benchmark::State& state) {
        std::ostringstream reply;
        driver.execute("screenshot " + file, reply);
        if (!reply.str().empty()) state.SkipWithError(reply.str().c_str());
    }
    void run(const std::string& command) {
        std::ostringstream ignored;
        driver.execute(command, ignored);
    }
    bool opened() { return game.play().uiStickersPlaced.size() == kStickers; }

    std::string file;
};

// A fresh backend each time: every picture read, decoded and uploaded.
void ScreenshotFirst(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<StillScene>();
        state.ResumeTiming();
        scene->shot(state);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ScreenshotFirst)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same screen again, nothing changed between the shots.
void ScreenshotUnchanged(benchmark::State& state) {
    StillScene scene;
    scene.shot(state);
    for (auto _ : state) scene.shot(state);
}
BENCHMARK(ScreenshotUnchanged)->Unit(benchmark::kMillisecond);

// One sticker, in the middle of the others, a little further on each shot.
void ScreenshotAfterOneMoved(benchmark::State& state) {
    StillScene scene;
    if (!scene.opened()) return state.SkipWithError("the scene did not open with its stickers");
    tb::Obj moved = scene.game.play().uiStickersPlaced[45]->image;
    scene.shot(state);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moved->x += ++step % 2 ? 7 : -5;
        state.ResumeTiming();
        scene.shot(state);
    }
}
BENCHMARK(ScreenshotAfterOneMoved)->Unit(benchmark::kMillisecond);

// A sticker tapped every half second, a shot every 100 ms of the game
// (not timed): its motion and particles change the screen between shots.
// A fixed number of shots, so that two builds see the same taps.
void ScreenshotDuringTaps(benchmark::State& state) {
    StillScene scene;
    if (!scene.opened()) return state.SkipWithError("the scene did not open with its stickers");
    scene.shot(state);
    int n = 0;
    double particles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n++ % 5 == 0) {
            const tb::PlacedSticker& s = *scene.game.play().uiStickersPlaced[(n * 7) % StillScene::kStickers];
            const std::string at = std::to_string(s.x()) + " " + std::to_string(s.y());
            scene.run("touch began " + at);
            scene.run("touch ended " + at);
        }
        scene.run("advance 100");
        particles += scene.game.particles().particleCount();
        state.ResumeTiming();
        scene.shot(state);
    }
    if (state.iterations() > 0) state.counters["particles"] = particles / static_cast<double>(state.iterations());
}
BENCHMARK(ScreenshotDuringTaps)->Unit(benchmark::kMillisecond)->Iterations(40);

// The PNG writing of a shot alone, for its share of the shots above.
void ScreenshotPngOnly(benchmark::State& state) {
    StillScene scene;
    const auto picture = scene.platform.captureScreen();
    for (auto _ : state)
        if (!tb::savePng(*picture, scene.file)) return state.SkipWithError("could not write the PNG");
    state.counters["kB"] = static_cast<double>(std::filesystem::file_size(scene.file)) / 1000;
}
BENCHMARK(ScreenshotPngOnly)->Unit(benchmark::kMillisecond);

}  // namespace
