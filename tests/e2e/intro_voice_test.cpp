// SPDX-License-Identifier: GPL-2.0-or-later
// The girl's intro voice shares channel 13 with the tray's opening sound: in
// every scene, opened from the carousel or straight at start-up, the voice
// has finished before the tray opens, so nothing stops it mid-word.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"

namespace tb::testing {
namespace {

constexpr int kTrayChannel = 13;
constexpr double kTitleReady = 5500;
constexpr double kPlayX = 256, kPlayY = 345;  // the PLAY part of the logo
constexpr double kMiddleY = 192;
constexpr double kSceneOpened = 9000;  // the tray has opened in every scene by then

std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

void tap(GameHarness& h, double x, double y) {
    h.run("touch began " + at(x, y) + "\nadvance 17\ntouch ended " + at(x, y) + "\n");
}

// Channel 13's calls from the intro voice's play to the tray's opening sound.
struct VoiceRun {
    bool voicePlayed = false, trayOpened = false, voiceStopped = false;
    double voiceAt = 0, trayAt = 0;
};

VoiceRun channelThirteen(const nlohmann::json& log, int scene) {
    const std::string voice = "tillowby/Audio/intro" + std::to_string(scene) + ".mp3";
    VoiceRun run;
    for (const auto& c : log) {
        if (c.value("channel", 0) != kTrayChannel) continue;
        if (!run.voicePlayed) {
            if (c["call"] == "play" && c["sound"] == voice) run.voicePlayed = true, run.voiceAt = c["time"];
            continue;
        }
        if (c["call"] == "stop") run.voiceStopped = true;
        if (c["call"] == "play") {
            run.trayOpened = c["sound"] == "tillowby/Audio/open.mp3";
            run.trayAt = c["time"];
            break;
        }
    }
    return run;
}

void expectVoiceFinished(const VoiceRun& run) {
    ASSERT_TRUE(run.voicePlayed);
    ASSERT_TRUE(run.trayOpened) << "the next sound on channel 13 is the tray's opening";
    EXPECT_FALSE(run.voiceStopped) << "the voice was still speaking " << run.trayAt - run.voiceAt
                                   << " ms after it started, when the tray opened";
}

class IntroVoice : public ::testing::TestWithParam<int> {};

TEST_P(IntroVoice, FinishesBeforeTheTrayOpensFromTheCarousel) {
    const int scene = GetParam();
    GameHarness h;
    h.advance(kTitleReady);
    tap(h, kPlayX, kPlayY);
    h.advance(2500);
    const double right = h.state()["screenEdgeX"].get<double>() - 40;
    for (int step = 1; step < scene; ++step) {
        tap(h, right, kMiddleY);
        h.advance(1200);
    }
    ASSERT_EQ(h.game.carousel().centredIndex(), scene - 1);
    h.query("audio");
    tap(h, 256, kMiddleY);
    ASSERT_EQ(h.state()["level"], scene);
    h.advance(kSceneOpened);
    expectVoiceFinished(channelThirteen(h.query("audio"), scene));
}

TEST_P(IntroVoice, FinishesBeforeTheTrayOpensWhenOpenedAtStartUp) {
    const int scene = GetParam();
    HarnessOptions o;
    o.scene = scene;
    GameHarness h(o);
    h.advance(kSceneOpened);
    ASSERT_EQ(h.state()["level"], scene);
    expectVoiceFinished(channelThirteen(h.query("audio"), scene));
}

INSTANTIATE_TEST_SUITE_P(EveryScene, IntroVoice, ::testing::Range(1, 10),
                         [](const auto& info) { return "scene" + std::to_string(info.param); });

}  // namespace
}  // namespace tb::testing
