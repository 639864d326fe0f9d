// SPDX-License-Identifier: GPL-2.0-or-later
// The headless driver's command language on a bare platform: every answer is
// one valid JSON line whatever bytes the script holds, and numbers outside a
// command's range are refused without touching the clock or the input.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Runs script lines through a HeadlessDriver and checks both what it prints and what it changes in
// the platform. The members are built in declaration order, since the platform takes the backend
// and the folder, and the driver takes the platform. The run helper parses each printed line as a
// JSON document of its own, so a malformed answer throws, and a command that prints nothing gives
// an empty vector. The listener's count, the clock and the active touches then show whether a
// command took effect.
struct DriverTest : ::testing::Test {
    TempDir dir;
    HeadlessBackend backend{64, 48};
    Platform platform{backend, PlatformConfig{dir.path(), dir.path(), {}, 1}};
    HeadlessDriver driver{platform, nullptr};
    int keys = 0;

    void SetUp() override {
        platform.diagnostics.setEnabled(false);
        platform.events.addKeyListener([this](const KeyEvent&) { return ++keys, true; });
    }
    // The JSON lines one command printed.
    std::vector<nlohmann::json> run(const std::string& line) {
        std::ostringstream out;
        driver.execute(line, out);
        std::vector<nlohmann::json> answers;
        std::istringstream lines(out.str());
        for (std::string l; std::getline(lines, l);) answers.push_back(nlohmann::json::parse(l));
        return answers;
    }
};

TEST_F(DriverTest, WordsThatAreNotUtf8StillGiveValidJsonAnswers) {
    Obj named = newRect(10, 10);
    named->name = "cow\xff\xfe";
    platform.stage->insert(named);
    // In the path, 0xC3 announces a two-byte character but 0x28 is a plain bracket, so the pair is
    // not UTF-8.
    for (const std::string line : {"\xff\xfejump", "screenshot /no-such-folder/\xc3\x28.png", "dump"}) {
        std::vector<nlohmann::json> answers;
        ASSERT_NO_THROW(answers = run(line)) << line;
        ASSERT_EQ(answers.size(), 1u) << line;
    }
    EXPECT_NE(run("\xff\xfejump").at(0)["error"].get<std::string>().find("unknown command"), std::string::npos);
}

TEST_F(DriverTest, NumbersOutOfRangeAreRefusedAndChangeNothing) {
    // Several values sit one past a limit taken below, such as 14400001; 4294967297 is 2^32 + 1,
    // which would pass as 1 if cut to 32 bits.
    for (const std::string line :
         {"advance 1e12", "advance 14400001", "advance -5", "advance nan", "advance inf", "advance 5ms",
          "touch began 1 2 0", "touch began 1 2 21", "touch began 1 2 -1", "touch began 1 2 4294967297",
          "touch began 1 2 two", "touch began nan 2", "touch began 1 inf", "touch began 1e300 2",
          "touch began 1000001 2", "key down a 4294967297", "key down a -1", "key down", "alert 4294967297"}) {
        const auto answers = run(line);
        ASSERT_EQ(answers.size(), 1u) << line;
        EXPECT_TRUE(answers[0].contains("error")) << line;
    }
    EXPECT_EQ(platform.now(), 0);
    EXPECT_EQ(platform.touch.activeTouches(), 0u);
    EXPECT_EQ(keys, 0);
}

TEST_F(DriverTest, TheEdgesOfEachRangeAreTaken) {
    // Success prints nothing. The touch without an id must not land on 20, or only one would be
    // active.
    for (const std::string line :
         {"advance 14400000", "touch began -1000000 1000000 20", "touch began 5 5", "key down a 2147483647"})
        EXPECT_TRUE(run(line).empty()) << line;
    EXPECT_NEAR(platform.now(), 14400000, 1e-3);
    EXPECT_EQ(platform.touch.activeTouches(), 2u);
    EXPECT_EQ(keys, 1);
}

}  // namespace
}  // namespace tb::testing
