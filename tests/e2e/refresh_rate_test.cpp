// SPDX-License-Identifier: GPL-2.0-or-later
// The game in the real window loop at different display refresh rates, on
// SDL's dummy video driver and a clock of the test's own: the logic keeps
// 60 steps a second, so a fling of the tray travels the same distance in
// the same time at 30, 60 and 144 Hz.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/sdl/sdl_backend.h"
#include "play/play_scene.h"
#include "shell/game.h"
#include "support/game_harness.h"
#include "support/window_game.h"

namespace tb::testing {
namespace {

constexpr double kStepMs = 1000.0 / 60.0;
constexpr double kReadyMs = 8000;  // the scene is revealed and its tray open by then
constexpr double kStripY = 45.75;  // the strip's middle while the tray is shown
constexpr int kFlingMoves = 5;      // two steps apart: a quick flick
constexpr double kFlingDx = -60;
constexpr int kStepsWatched = 180;  // after the release

struct Fling {
    std::vector<double> stripX;    // from the strip's place at the touch, after each step from the release on
    std::vector<double> lateness;  // wall time of every step minus its place at 60 a second, ms
    std::map<int, int> framesByStepCount;
    bool stepTimesOff = false;  // a step's platform time was not its number times 1000/60 ms
};

Fling flingAt(int refreshRate) {
    TempDir documents;
    WindowGame window(256, 192, refreshRate, 1, documents);
    SdlBackend& backend = window.backend;
    Platform& platform = window.platform;
    Game& game = window.game;
    double& wallMs = window.wallMs;

    App& app = game.app();
    StickerTray& tray = game.play().tray;
    auto stripX = [&] { return tray.slots().front().background->contentBounds().xMin; };
    const ScreenLayout layout = platform.screen();
    // Input goes in through SDL's queue, as the window's own would; pushed
    // during a step, it is delivered at the start of the next.
    auto mouse = [&](Uint32 type, double contentX) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(std::lround(layout.originX + contentX * layout.contentScale));
        const int y = static_cast<int>(std::lround(layout.originY + kStripY * layout.contentScale));
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };

    Fling fling;
    int began = -1;
    double startX = 0;
    platform.events.addFrameListener([&](const FrameEvent& frame) {
        fling.lateness.push_back(wallMs - frame.frame * kStepMs);
        if (std::abs(frame.timeMs - frame.frame * kStepMs) > 1e-6) fling.stepTimesOff = true;
        const bool ready = frame.timeMs >= kReadyMs && app.screens.takesInput(Screen::game) &&
                           game.play().trayVisible && !tray.isSliding();
        if (began < 0 && ready) {
            const double leftBound = app.screen.safeLeftX + 5;
            app.layers.stickersGroup->x += leftBound - 300 - stripX();
            startX = stripX();
            began = frame.frame;
            mouse(SDL_MOUSEBUTTONDOWN, 200);
        }
        if (began < 0) return;
        const int step = frame.frame - began;
        if (step > 0 && step <= 2 * kFlingMoves && step % 2 == 0)
            mouse(SDL_MOUSEMOTION, 200 + kFlingDx * (step / 2) / kFlingMoves);
        if (step == 2 * kFlingMoves + 1) mouse(SDL_MOUSEBUTTONUP, 200 + kFlingDx);
        if (step > 2 * kFlingMoves + 1 && fling.stripX.size() < kStepsWatched) fling.stripX.push_back(stripX() - startX);
        if (step == 2 * kFlingMoves + 1 + kStepsWatched) WindowGame::quit();
    });
    backend.setFrameObserver([&](const SdlBackend::FrameTiming& t) {
        if (t.startMs > 0) ++fling.framesByStepCount[t.logicSteps];
    });
    backend.run(platform);
    return fling;
}

TEST(RefreshRate, AFlungTrayTravelsTheSameDistanceInTheSameTimeAtAnyRefreshRate) {
    const Fling at60 = flingAt(60);
    ASSERT_EQ(at60.stripX.size(), static_cast<size_t>(kStepsWatched));
    EXPECT_NEAR(at60.stripX.back(), 2 * kFlingDx, 1) << "a quick flick carries on by the dragged distance";
    EXPECT_EQ(at60.framesByStepCount, (std::map<int, int>{{1, static_cast<int>(at60.lateness.size())}}));
    EXPECT_FALSE(at60.stepTimesOff);

    struct Case {
        int hz;
        std::vector<int> stepCounts;  // the numbers of logic steps drawn frames ran
    };
    for (const Case& c : {Case{30, {2}}, Case{144, {0, 1}}}) {
        SCOPED_TRACE(::testing::Message() << c.hz << " Hz");
        const Fling f = flingAt(c.hz);
        ASSERT_EQ(f.stripX.size(), at60.stripX.size());
        for (size_t i = 0; i < f.stripX.size(); ++i)
            ASSERT_NEAR(f.stripX[i], at60.stripX[i], 1e-9) << "step " << i + 1 << " after the release";
        EXPECT_FALSE(f.stepTimesOff);
        std::vector<int> counts;
        for (const auto& [steps, frames] : f.framesByStepCount) counts.push_back(steps);
        EXPECT_EQ(counts, c.stepCounts);
        // Each step runs at its own time on the wall clock: no later than the
        // drawn frame that follows it, at most half a step early.
        const auto [early, late] = std::minmax_element(f.lateness.begin(), f.lateness.end());
        EXPECT_GE(*early, -kStepMs / 2 - 1e-6);
        EXPECT_LE(*late, 1000.0 / c.hz + 1e-6);
    }
}

}  // namespace
}  // namespace tb::testing
