// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop build against a store build from outside the game: which
// requests leave it and what it says on standard error in a normal run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/headless/driver.h"
#include "shell/options.h"
#include "support/game_harness.h"
#include "support/program_run.h"
#include "support/scripted_transport.h"

namespace tb::testing {
namespace {

// The transfers a build starts in its first ten seconds on the title.
std::vector<Started> requestsOf(const Options& asked) {
    TempDir documents;
    ScriptedNetBackend backend(1280, 720);
    PlatformConfig config;
    config.documentsDir = documents.path();
    config.resourcesDir = TILLOWBY_RESOURCES_DIR;
    config.seedSecond = 1;
    Platform platform(backend, config);
    platform.diagnostics.setEnabled(false);
    BuildRecord record = loadBuildRecord(platform.storage, platform.diagnostics);
    std::string refused;
    EXPECT_TRUE(applyBuildOptions(asked, record, refused)) << refused;
    Game game(platform, record);
    HeadlessDriver driver(platform, [&game] { return game.stateJson(); });
    game.start(0);
    driver.advance(10000);
    return backend.net->started;
}

TEST(DesktopBuild, StartsNoRequestWhereAStoreBuildAsksItsPromotionServer) {
    EXPECT_TRUE(requestsOf({}).empty()) << requestsOf({}).at(0).url;
    Options store;
    store.store = "Google Play";
    const auto asked = requestsOf(store);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].url, "https://promo.quillopgames.com/pk/settings/tillowby-free.js");
    Options bundle;
    bundle.bundle = "com.quillopgames.tillowbyfree";
    EXPECT_FALSE(requestsOf(bundle).empty()) << "a bundle alone makes a store build too";
}

// What a run through start-up into a scene says on standard error: nothing
// by default, the notes with --verbose or in the simulator, nothing at all on
// a device; a fault is said by default too.
TEST(DesktopBuild, ANormalRunIsQuietUnlessAskedOrSomethingIsWrong) {
    const std::string script = "advance 6000\ntouch began 256 345\nadvance 17\ntouch ended 256 345\nadvance 3000\n";
    const struct {
        const char* args;
        bool notes;
    } cases[] = {
        {"", false},
        {"--verbose", true},
        {"--environment simulator", true},
        {"--environment device", false},
        {"--environment device --verbose", false},
        {"--store Amazon", false},
    };
    for (const auto& c : cases) {
        TempDir documents;
        const HeadlessRun run = runHeadless(documents.path(), c.args, script);
        EXPECT_EQ(run.code, 0) << c.args;
        if (c.notes) EXPECT_NE(run.errors.find("MAKE BUTTONS ACTIVE\n"), std::string::npos) << c.args;
        else EXPECT_EQ(run.errors, "") << c.args;
    }
    for (const auto& [args, said] : {std::pair{"", true}, std::pair{"--environment device", false}}) {
        TempDir documents;
        documents.write("savedData.txt", "{not json");
        const HeadlessRun broken = runHeadless(documents.path(), args, script);
        EXPECT_EQ(broken.errors.find("Saved file savedData.txt") != std::string::npos, said) << args << broken.errors;
    }
}

}  // namespace
}  // namespace tb::testing
