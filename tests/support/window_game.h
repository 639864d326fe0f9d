// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game in the real window loop on SDL's dummy video driver, on a wall
// clock of the test's own that waits by jumping ahead, opened straight into
// a scene and offline (its promotion server refuses at once).
#include <algorithm>

#include <SDL.h>

#include "core/build_record.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/game.h"
#include "support/game_harness.h"

namespace tb::testing {

struct WindowGame {
    WindowGame(int width, int height, int refreshRate, int scene, const TempDir& documents)
        : backend((SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"),
                   SdlBackend::Options{width, height, false, "test", Multisampling::automatic, refreshRate})),
          platform(backend, configFor(documents)), game(platform, offlineRecord(platform)) {
        backend.setLoopClock({[this] { return wallMs; }, [this](double ms) { wallMs = std::max(wallMs, ms); }});
        game.start(scene);
    }

    // Ends the loop at the start of its next frame.
    static void quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

    double wallMs = 0;
    SdlBackend backend;
    Platform platform;
    Game game;

private:
    static PlatformConfig configFor(const TempDir& documents) {
        PlatformConfig config;
        config.documentsDir = documents.path();
        config.resourcesDir = TILLOWBY_RESOURCES_DIR;
        config.seedSecond = 1;
        return config;
    }
    static BuildRecord offlineRecord(Platform& platform) {
        platform.diagnostics.setEnabled(false);
        Diagnostics quiet;
        quiet.setEnabled(false);
        BuildRecord record = loadBuildRecord(platform.storage, quiet);
        record.promoServer = "https://127.0.0.1:9";  // refused at once: the game carries on offline
        return record;
    }
};

}  // namespace tb::testing
