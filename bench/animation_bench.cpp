// SPDX-License-Identifier: GPL-2.0-or-later
// One frame's update of a heavy play scene: 100 placed stickers, 20 of them
// animating with their particle effects, about 600 live particles. Timers,
// tweens, the stickers' motion and the particles' rules; no drawing.
#include <benchmark/benchmark.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "heavy_scene.h"

namespace {

void UpdateHeavySceneFrame(benchmark::State& state) {
    tb::bench::HeavyScene scene("tillowby-animation-bench");
    double particles = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.step();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        particles += scene.particles().particleCount();
        scene.trimParticles();  // outside the timing: keeps the scene as heavy as it started
    }
    state.counters["stickers"] = static_cast<double>(scene.game.play().uiStickersPlaced.size());
    state.counters["animating"] = scene.animatingCount();
    state.counters["particles"] = particles / static_cast<double>(state.iterations());
}
BENCHMARK(UpdateHeavySceneFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
