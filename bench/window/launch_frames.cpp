// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/window/launch_frames.h"

#include <chrono>
#include <optional>
#include <string>

#include <SDL.h>

#include "bench/window/observed_backend.h"
#include "bench/window/offline_game.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/game.h"

namespace tb::bench {

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void pushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
}

// The window backend passed through, with the player's script run after
// each drawn frame: Enter once the title is ready, Enter again once the
// carousel is, then the scene's opening until a second after it takes touches. The window loop
// reports each drawn frame's duration (its logic steps and drawing).
class TimedBackend : public ObservedBackend {
public:
    explicit TimedBackend(SdlBackend& inner) : ObservedBackend(inner), built_(Clock::now()) {}

    Game* game = nullptr;
    LaunchRun run;

private:
    void frameDone(const SdlBackend::FrameTiming& timing) override {
        const Clock::time_point end = Clock::now();
        const int number = static_cast<int>(run.frames.size()) + 1;
        run.frames.push_back({number, timing.durationMs, phase_, timing});
        if (number == 1) run.firstFrameAfterMs = msBetween(built_, end);
        else if (const double gap = msBetween(lastEnd_, end); gap > run.longestGapMs) {
            run.longestGapMs = gap;
            run.longestGapFrame = number;
        }
        lastEnd_ = end;
        if (game) advanceScript(end);
    }
    void advanceScript(Clock::time_point now) {
        const ScreenFlow& screens = game->app().screens;
        const double sinceBuilt = msBetween(built_, now);
        const double inPhase = msBetween(phaseStart_, now);
        if (keyHeld_) {
            pushKey(SDL_KEYUP);
            keyHeld_ = false;
        }
        auto enter = [&](const char* next) {
            pushKey(SDL_KEYDOWN);
            keyHeld_ = true;
            phase_ = next;
            phaseStart_ = now;
        };
        if (phase_ == "launch" && screens.takesInput(Screen::title)) {
            phase_ = "title";
            phaseStart_ = now;
        } else if (phase_ == "title" && inPhase > 500) {
            enter("carousel");
        } else if (phase_ == "carousel" && screens.takesInput(Screen::select) && inPhase > 1500) {
            enter("scene opening");
        } else if (phase_ == "scene opening" && screens.is(Screen::game)) {
            run.reachedScene = true;
            // Through the intro, its still picture and the reveal, to a second
            // after the scene takes touches.
            if (!screens.inputActive()) sceneReadyAt_.reset();
            else if (!sceneReadyAt_) sceneReadyAt_ = now;
            if (sceneReadyAt_ && msBetween(*sceneReadyAt_, now) > 1000) quit();
        }
        if (sinceBuilt > 40000) quit();  // something kept the game from its scene
    }
    void quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

    Clock::time_point built_, lastEnd_, phaseStart_{Clock::now()};
    bool keyHeld_ = false;
    std::optional<Clock::time_point> sceneReadyAt_;
    std::string phase_ = "launch";
};

}  // namespace

LaunchRun runLaunchToScene(const std::string& resources, const LaunchOptions& options) {
    LaunchRun result;
    {
        const BenchDocuments documents("launch-bench");
        // Read when the renderer is made; the loop then paces itself.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, options.vsync ? "1" : "0");
        // A mixer even where the machine has no sound device, so sounds are
        // decoded as they would be; SDL_AUDIODRIVER still chooses.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SdlBackend window(SdlBackend::Options{});
        SDL_ResetHint(SDL_HINT_RENDER_VSYNC);
        window.timeDriverDrawing(options.driverTime);
        TimedBackend timed(window);
        PlatformConfig config{documents.path(), resources, {}, 1};
        Platform platform(timed, config);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        platform.diagnostics.setEnabled(false);
        Game game(platform, offlineBuildRecord(platform));
        timed.game = &game;
        game.start(0);
        window.run(platform);
        result = timed.run;
        result.startUpSteps = game.shell().stepDurations();
        result.firstSliceMs = game.play().firstSliceMs;
        result.secondSliceMs = game.play().secondSliceMs;
    }
    return result;
}

}  // namespace tb::bench
