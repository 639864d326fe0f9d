// SPDX-License-Identifier: GPL-2.0-or-later
// The program started from a shell, window build and headless: what it
// refuses it says at once, before it opens a window or sound device or makes
// a folder; "--name=value" is "--name value"; with no display at all the
// window build says so instead of running unseen.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"
#include "support/program_run.h"

namespace tb::testing {
namespace {

// Saved files would go under `home` unless told otherwise.
std::string homeIn(const TempDir& dir) {
    return "HOME=" + dir.file("home") + " XDG_DATA_HOME=" + dir.file("data") + " TMPDIR=" + dir.path();
}

TEST(CommandLine, ARefusedOptionIsReportedBeforeAnythingIsOpenedOrMade) {
    TempDir dir;
    dir.write("script.txt", "state\n");
    const std::string unreadable = dir.file("no-such-authority.pem");
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"--promo-server http://127.0.0.1:9", "--promo-server http://127.0.0.1:9: this build speaks https only"},
        {"--promo-server=http://127.0.0.1:9", "--promo-server http://127.0.0.1:9: this build speaks https only"},
        {"--promo-ca " + unreadable, "--promo-ca " + unreadable + " cannot be read"},
    };
    // The window build on SDL's dummy driver, as the suite runs it, and headless.
    for (const std::string mode : {"SDL_VIDEODRIVER=dummy", "headless"}) {
        for (const Case& c : cases) {
            const bool headless = mode == "headless";
            const auto [code, printed] =
                runBinary((headless ? "--headless --script " + dir.file("script.txt") + " " : "") + c.args,
                          homeIn(dir) + (headless ? "" : " " + mode));
            EXPECT_EQ(code, 2) << mode << " " << c.args;
            EXPECT_EQ(printed.rfind("tillowby: " + c.message, 0), 0u) << printed;
            EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line, nothing else said: " << printed;
            EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "no saved-files folder made";
            EXPECT_FALSE(std::filesystem::exists(dir.file("home")));
            int temporaryFolders = 0;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                temporaryFolders += entry.is_directory();
            EXPECT_EQ(temporaryFolders, 0) << "no temporary documents folder made";
        }
    }
}

TEST(CommandLine, ValuesAfterAnEqualsSignAreTaken) {
    TempDir dir;
    dir.write("script.txt", "advance 12000\nstate\n");
    const auto [code, printed] =
        runBinary("--headless --promo-server=https://127.0.0.1:9 --scene=3 --screen=1024x768 --seed=5 "
                  "--environment=device --script=" +
                  dir.file("script.txt") + " --documents=" + dir.file("docs"));
    ASSERT_EQ(code, 0) << printed;
    const auto state = nlohmann::json::parse(printed);
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["currentState"], "game");
    EXPECT_EQ(state["contentScale"], 2) << "768 pixels for 384 units";
    EXPECT_TRUE(std::filesystem::exists(dir.file("docs/savedData.txt")));
}

TEST(CommandLine, WithNoDisplayTheWindowBuildSaysSoAndStops) {
    TempDir dir;
    const auto [code, printed] =
        runBinary("--verbose",
                  "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=" +
                      dir.path() + " " + homeIn(dir));
    EXPECT_EQ(code, 1);
    EXPECT_NE(printed.find("tillowby: no display to open the window on"), std::string::npos) << printed;
    EXPECT_NE(printed.find("--headless"), std::string::npos) << "it names the way to run without a screen";
    EXPECT_EQ(printed.find("window: drawing with"), std::string::npos) << "no window was opened";
    EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "no saved-files folder made";
}

}  // namespace
}  // namespace tb::testing
