// SPDX-License-Identifier: GPL-2.0-or-later
// Cost of one frame's update of the title with every animal scooting and the
// girl swaying: the frame listeners (sun, animals, girl) and the tweens.
#include <benchmark/benchmark.h>

#include "headless_game.h"

namespace {

void TitleFrameUpdateEverythingMoving(benchmark::State& state) {
    tb::bench::HeadlessGame g("tillowby-title-bench");
    g.game.start();
    g.driver.advance(8000);  // the title has settled; the girl stands
    tb::Platform& p = g.platform;
    auto& animals = g.game.animals().animals();
    double now = p.now();
    for (auto _ : state) {
        // Keep every animal on a move, so each frame runs its full step.
        for (tb::TitleAnimal& a : animals)
            if (!a.animateActive) {
                a.animation = "periodicShuffle";
                a.animateActive = true;
                a.xv = 1.5 * a.animateDirection;
                a.yv = -a.animateScale;
            }
        now += 1000.0 / 60;
        p.tweens.step(now);
        p.events.runFrame({now, p.frameCount()});
    }
    state.counters["animals"] = static_cast<double>(animals.size());
    state.counters["girl"] = g.game.girl().present() ? 1 : 0;
}
BENCHMARK(TitleFrameUpdateEverythingMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
