// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend's modules (fonts, texture loader, SDL audio, message
// boxes) report through the platform's diagnostics: each line carries its
// module's prefix in the simulator, and on a device not a single byte reaches
// standard error.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Unsets an environment variable for the scope, so no message box can reach
// a real screen.
class UnsetEnv {
public:
    explicit UnsetEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        unsetenv(name);
    }
    ~UnsetEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Makes every module of the window backend fail once and returns what was
// printed on standard error.
std::string provokeEveryModule(const std::string& environment) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    UnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY");
    TempDir documents, resources;
    resources.write("broken.png", "not a picture");
    resources.write("broken.wav", "not a sound");
    PlatformConfig config{documents.path(), resources.path(), {}, 1};
    config.facts.environment = environment;

    ::testing::internal::CaptureStderr();
    {
        SdlBackend backend{SdlBackend::Options{320, 240, false, "test"}};
        Platform platform(backend, config);
        platform.fonts.add("Missing", resources.file("missing.ttf"));
        platform.stage->insert(newText("Moo", {"Missing", 20}));
        platform.stage->insert(newImage("broken.png", 40, 40));
        platform.audio.play(1, platform.audio.load("broken.wav"));
        platform.alerts.show("Title", "Message", {"OK"}, nullptr);
        platform.runFrame(17);
    }
    return ::testing::internal::GetCapturedStderr();
}

TEST(ModuleDiagnostics, EachModuleSpeaksWithItsPrefixAndNoneOnADevice) {
    const std::string simulator = provokeEveryModule("simulator");
    for (const char* line : {"fonts: Cannot open font \"Missing\"", "textures: Cannot read picture ",
                             "audio: Sound ", "ui: Cannot show an alert"})
        EXPECT_NE(simulator.find(line), std::string::npos) << line << "\nin:\n" << simulator;

    EXPECT_EQ(provokeEveryModule("device"), "");
}

}  // namespace
}  // namespace tb::testing
