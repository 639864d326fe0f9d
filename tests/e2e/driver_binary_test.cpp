// SPDX-License-Identifier: GPL-2.0-or-later
// The program itself, driven from outside through its headless driver.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/game_harness.h"
#include "support/program_run.h"

namespace tb::testing {
namespace {

// Runs `tillowby --headless ARGS` with `script` on standard input; returns
// the JSON lines it printed, and keeps its standard error in stderr.txt.
std::vector<nlohmann::json> runProgram(const TempDir& dir, const std::string& args, const std::string& script) {
    HeadlessRun run = runHeadless(dir.file("docs"), args, script);
    // Each call writes the same name, so a test that runs the program twice has to read stderr.txt
    // before its second run.
    dir.write("stderr.txt", run.errors);
    return run.answers;
}

TEST(HeadlessProgram, DirectStartReachesThePlaySceneFromAPipe) {
    TempDir dir;
    // Only state answers here; advance prints nothing when it succeeds. The script has no quit:
    // the end of the input ends the run.
    const auto lines = runProgram(dir, "--scene 3 --seed 5", "advance 3000\nstate\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["currentState"], "game");
    EXPECT_EQ(lines[0]["sceneSkip"], 3);
}

TEST(HeadlessProgram, ScreenshotOfTheIntroShowsTheBackground) {
    TempDir dir;
    const std::string png = dir.file("intro.png");
    // The # line, advance, screenshot and quit give no answer when they succeed, so no line is
    // expected. The message calls lines.at(0) on a vector that should be empty; gtest evaluates it
    // only once the check has failed, when there is a line to show.
    const auto lines =
        runProgram(dir, "--scene 3 --screen 1280x720", "# intro of the pig pen\nadvance 4500\nscreenshot " + png + "\nquit\n");
    EXPECT_TRUE(lines.empty()) << lines.at(0).dump();
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the order of the bytes in memory to red, green, blue, alpha on every machine,
    // which p[0] to p[2] below count on. The result is a new surface, so the loaded one can be
    // freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1280);
    EXPECT_EQ(rgba->h, 720);
    // The background covers the whole screen: no black left anywhere on a coarse grid.
    int black = 0;
    // Samples 12 rows (y = 5 to 665) by 16 columns (x = 5 to 1205), 192 points in all.
    for (int y = 5; y < 720; y += 60)
        for (int x = 5; x < 1280; x += 80) {
            // Rows are pitch bytes apart, which may be more than 4 * w: x = 85, y = 65 is read at
            // 65 * pitch + 340.
            const uint8_t* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++black;
        }
    SDL_FreeSurface(rgba);
    EXPECT_EQ(black, 0);
}

TEST(HeadlessProgram, TheFirstAudioAnswerHoldsTheCallsOfStartUp) {
    TempDir dir;
    // An audio command hands over the calls logged since the one before, so the second answer
    // covers only the 100 ms between them.
    const auto lines = runProgram(dir, "", "audio\nadvance 100\naudio\n");
    ASSERT_EQ(lines.size(), 2u);
    const auto& first = lines[0];
    ASSERT_TRUE(first.is_array());
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0]["call"], "masterVolume");
    EXPECT_EQ(first[0]["volume"], 0.8);
    bool titleMusic = false;
    // Searched rather than read at a fixed index: only masterVolume has a set place, the first. A
    // time of 0 means the music started before any advance.
    for (const auto& c : first)
        if (c["call"] == "play" && c["channel"] == 1 && c["sound"] == "tillowby/Audio/oxAndMouseMelody.mp3" &&
            c["loops"] == -1 && c["time"] == 0)
            titleMusic = true;
    EXPECT_TRUE(titleMusic) << first.dump();
    for (const auto& c : lines[1]) EXPECT_NE(c["call"], "masterVolume") << "each call is told once";
}

TEST(HeadlessProgram, BadCommandsAnswerWithAnErrorAndTheScriptGoesOn) {
    TempDir dir;
    const auto lines =
        runProgram(dir, "", "jump 3\ntouch sideways 1 2\nadvance -5\nalert 1\nalert close\nstate\n");
    // Six commands, six answers: an unknown command, an unknown touch phase, a negative time, two
    // alert commands while no alert is open, and the state.
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(lines[i].contains("error")) << lines[i].dump();
    EXPECT_EQ(lines[5]["currentState"], "title");
}

TEST(HeadlessProgram, AnEmptyPackIsReportedInTheSimulatorOnlyAndNeverCrashes) {
    TempDir dir;
    // A version record and the root folder it names are enough for the program to start; the
    // record alone is refused, as NoPackWhereItShouldBeStopsWithAClearMessage checks.
    dir.write("empty/version.json", R"({"root": "tillowby"})");
    std::filesystem::create_directories(dir.file("empty/tillowby"));
    const std::string empty = "--resources " + dir.file("empty") + " --scene 2";
    auto lines = runProgram(dir, empty + " --environment device", "advance 9000\nstate\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(dir.read("stderr.txt"), "");
    lines = runProgram(dir, empty + " --environment simulator", "advance 9000\nstate\n");
    ASSERT_EQ(lines.size(), 1u);
    const std::string diagnostics = dir.read("stderr.txt");
    EXPECT_NE(diagnostics.find("Missing picture: tillowby/Images/UI/titleBG.png"), std::string::npos);
    EXPECT_NE(diagnostics.find("Missing catalogue"), std::string::npos);
    EXPECT_EQ(lines[0]["currentState"], "title") << "no scene 2 without a scene list";
}

// Runs the program with `args` and no standard input; its exit code and
// what it printed on both channels.
// Runs the program with `args`, never against the maker's promotion server.
std::pair<int, std::string> runAndCollect(const std::string& args, const std::string& environment = "") {
    return runBinary(kNoPromoServer + (" " + args), environment);
}

TEST(HeadlessProgram, NoPackWhereItShouldBeStopsWithAClearMessage) {
    TempDir dir;
    dir.write("recordOnly/version.json", R"({"root": "tillowby"})");
    // Three ways to hold no pack: a folder that does not exist, one whose record names a root
    // folder that is not there, and one without a version.json at its top.
    for (const std::string& where : {dir.file("nowhere"), dir.file("recordOnly"), dir.path()}) {
        const auto [code, output] = runAndCollect("--headless --documents " + dir.file("docs") + " --resources " + where);
        EXPECT_EQ(code, 1) << where;
        EXPECT_NE(output.find("content pack"), std::string::npos) << output;
        EXPECT_NE(output.find(where), std::string::npos) << output;
    }
}

TEST(HeadlessProgram, VersionComesFromTheBuildRecord) {
    const auto [code, output] = runAndCollect("--version");
    EXPECT_EQ(code, 0);
    std::ifstream record(std::string(TILLOWBY_SOURCE_DIR) + "/config/version.json");
    const auto version = nlohmann::json::parse(record)["appVersion"].get<std::string>();
    EXPECT_EQ(output, "tillowby " + version + "\n");
}

// Without --documents a headless run keeps its files in a folder of its own
// that is gone once it ends, whatever the environment names as home.
TEST(HeadlessProgram, WithoutDocumentsItSavesInAFolderRemovedAtExit) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("tmp"));
    dir.write("script.txt", "advance 3000\n");
    // The test never creates the home and data folders, so finding one afterwards would mean the
    // program had made it.
    const auto [code, output] = runAndCollect(
        "--headless --environment device --scene 1 --script " + dir.file("script.txt"),
        "TMPDIR=" + dir.file("tmp") + " HOME=" + dir.file("home") + " XDG_DATA_HOME=" + dir.file("data"));
    EXPECT_EQ(output, "");
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("home")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
}

TEST(HeadlessProgram, UnknownOrOutOfRangeOptionsAreRefusedWithTheUsage) {
    // 4294967297 is 2^32 + 1, which would turn into the valid scene 1 if it were cut to 32 bits.
    for (const std::string args : {"--bogus", "--scene 4294967297", "--screen 16384x16384", "--seed -3"}) {
        const auto [code, printed] = runBinary("--headless " + args);
        EXPECT_EQ(code, 2) << args;
        const std::string firstLine = printed.substr(0, printed.find('\n'));
        // The first line has to name the option: "--scene 4294967297" is cut at its space to
        // "--scene", while "--bogus" has none, so find gives npos and substr keeps it whole.
        EXPECT_NE(firstLine.find(args.substr(0, args.find(' '))), std::string::npos) << firstLine;
        EXPECT_NE(printed.find("--screen WxH"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace tb::testing
