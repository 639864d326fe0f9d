// SPDX-License-Identifier: GPL-2.0-or-later
// How long each start-up step and each loading slice of a play scene takes on
// the headless backend with the real content pack. No step may hold a frame
// for long, or the logo fade stutters.
#include <benchmark/benchmark.h>

#include <map>

#include "headless_game.h"

namespace {

struct Run : tb::bench::HeadlessGame {
    Run() : HeadlessGame("tillowby-bench") {}
};

void StartUpSteps(benchmark::State& state) {
    std::map<int, double> total;
    double frames = 0;
    for (auto _ : state) {
        Run run;
        run.game.start(0);
        run.driver.advance(2400);
        for (const auto& [step, ms] : run.game.shell().stepDurations()) total[step] += ms;
        frames += run.platform.frameCount();
    }
    for (const auto& [step, ms] : total)
        state.counters["step" + std::to_string(step) + "_ms"] = ms / static_cast<double>(state.iterations());
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(StartUpSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

void SceneOpeningSlices(benchmark::State& state) {
    double first = 0, second = 0;
    for (auto _ : state) {
        Run run;
        run.game.start(static_cast<int>(state.range(0)));
        run.driver.advance(9000);
        first += run.game.play().firstSliceMs;
        second += run.game.play().secondSliceMs;
    }
    state.counters["firstSlice_ms"] = first / static_cast<double>(state.iterations());
    state.counters["secondSlice_ms"] = second / static_cast<double>(state.iterations());
}
BENCHMARK(SceneOpeningSlices)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

void HeadlessFrame(benchmark::State& state) {
    Run run;
    run.game.start(3);
    run.driver.advance(9000);
    for (auto _ : state) run.driver.advance(tb::kFrameMs);
}
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
