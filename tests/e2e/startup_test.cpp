// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up as a player sees it: the logo timeline, the title, and the direct
// start into a play scene with its intro and reveal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Follows start-up from the logo to the title, then the direct start into a scene, and checks the
// screen measures, build switches and font settled on the way. Tests move the game's clock with
// advance, whose steps add up within a test, and read the outcome from the JSON of state, dump and
// audio. What depends on the device or build goes into HarnessOptions before the harness is built.
// The DirectStart tests share a fixture that opens scene 3, each with a harness of its own
// starting from zero.
TEST(StartUp, EndsOnTheTitleWithTheLogoRemovedAboutTwoPointThreeSecondsIn) {
    GameHarness h;
    h.advance(1000);
    EXPECT_EQ(h.state()["initStep"], 0) << "the steps wait for the logo's fade-in";
    EXPECT_FALSE(nodesNamed(h.query("dump"), "logoMain").empty());

    h.advance(1250);  // 2250 ms: all steps done, logo fading out
    EXPECT_EQ(h.state()["initStep"], 7);
    EXPECT_FALSE(nodesNamed(h.query("dump"), "logoMain").empty());

    h.advance(100);  // 2350 ms
    const auto state = h.state();
    EXPECT_EQ(state["currentState"], "title");
    EXPECT_TRUE(nodesNamed(h.query("dump"), "logoMain").empty());
}

TEST(StartUp, LogoFadesInOverTheBackdropLinearly) {
    GameHarness h;
    h.advance(550);
    const auto logo = nodesNamed(h.query("dump"), "logoMain").at(0);
    EXPECT_NEAR(logo["alpha"].get<double>(), 0.5, 0.02);
    EXPECT_EQ(logo["image"], "tillowby/Images/UI/companyLogo.png");
    const auto bg = nodesNamed(h.query("dump"), "bg").at(0);
    EXPECT_EQ(bg["image"], "tillowby/Images/UI/titleBG.png");
    // The backdrop is 900 wide and centred on x 256, so it reaches past both sides of the default
    // 1280 x 720 screen, which shows -85.333 to 597.333.
    EXPECT_EQ(bg["bounds"], nlohmann::json::parse("[-194.0, 0.0, 706.0, 384.0]"));
}

TEST(StartUp, ScreenMetricsFollowTheScreenShape) {
    struct Case {
        int w, h;
        double left, top, edge, scale;
        const char* suffix;
    };
    // The content area is 512 x 384. At 1280 x 720 the height sets the scale, 720 / 384 = 1.875,
    // and the 682.667 units across leave 85.333 spare on each side. At 1440 x 960 the width sets
    // it, 1440 / 512 = 2.8125, so only 341.333 units of height show and the top edge moves in to
    // 21.333. Both screens are wider than 4:3, so a change to how the scale is chosen must keep
    // the two outcomes apart.
    const Case cases[] = {
        {1280, 720, -85.333, 0, 597.333, 1.875, "@2x"},
        {1024, 768, 0, 0, 512, 2, "@2x"},
        {1440, 960, 0, 21.333, 512, 2.8125, "@2x"},
        {512, 384, 0, 0, 512, 1, ""},
        {2048, 1536, 0, 0, 512, 4, "@4x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        HarnessOptions o;
        o.width = c.w;
        o.height = c.h;
        GameHarness h(o);
        const auto s = h.state();
        // The edges get a tolerance of 0.001 because the table rounds thirds to three decimals;
        // the scales are exact there, so theirs can be far tighter.
        EXPECT_NEAR(s["screenLeftX"].get<double>(), c.left, 0.001);
        EXPECT_NEAR(s["screenTopY"].get<double>(), c.top, 0.001);
        EXPECT_NEAR(s["screenEdgeX"].get<double>(), c.edge, 0.001);
        EXPECT_NEAR(s["contentScale"].get<double>(), c.scale, 1e-9);
        // The suffix goes by steps and not by the nearest size alone: 1.875, 2 and 2.8125 all take
        // "@2x", and 4 takes "@4x".
        EXPECT_EQ(s["imageSuffix"], c.suffix);
    }
}

TEST(StartUp, RemoteDetectionAndPromotionSwitchFollowTheBuild) {
    struct Case {
        const char *store, *model, *bundle;
        bool fireTV, promo;
    };
    // The model AFTMM counts only together with the Amazon store, as the last row shows, while the
    // store "Amazon FTV" is enough by itself, even with the model "Desktop". Promotion is off in
    // the one row whose bundle and store both differ from the others.
    const Case cases[] = {
        {"Amazon", "AFTMM", "com.quillopgames.tillowbyfree", true, true},
        {"Amazon", "KFTT", "com.quillopgames.tillowbyfree", false, true},
        {"Amazon FTV", "Desktop", "com.quillopgames.tillowbyfree", true, true},
        {"Google Play", "AFTMM", "com.quillopgames.tillowbyfreetime", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " / " + c.model);
        HarnessOptions o;
        o.store = c.store;
        o.model = c.model;
        o.bundle = c.bundle;
        GameHarness h(o);
        EXPECT_EQ(h.state()["isFireTV"], c.fireTV);
        EXPECT_EQ(h.state()["promoEnabled"], c.promo);
    }
}

TEST(StartUp, AndroidUsesItsOwnFont) {
    HarnessOptions o;
    o.platformName = "Android";
    GameHarness h(o);
    EXPECT_EQ(h.state()["textFont"], "RerIzi_1");
    // A second harness with default options gives the other side of the choice, so the Android
    // font cannot simply be everyone's.
    EXPECT_EQ(GameHarness().state()["textFont"], "Big Sky");
}

class DirectStart : public ::testing::Test {
protected:
    static HarnessOptions sceneThree() {
        HarnessOptions o;
        o.scene = 3;
        return o;
    }
    // GoogleTest makes a new fixture object for each test, so no clock, log or saved state carries
    // over. The helper is static, as it runs while the fixture is still being built.
    GameHarness h{sceneThree()};
};

TEST_F(DirectStart, OpensThePigPenWithItsIntro) {
    h.advance(3000);
    EXPECT_EQ(h.state()["currentState"], "game");
    EXPECT_EQ(h.state()["level"], 3);
    // The picture's number is not the level's: level 3 uses picture 9, hence scene9BG below.
    EXPECT_EQ(h.state()["imageID"], 9);

    // 4500 ms in all, after the scene has opened and before the controls come alive.
    h.advance(1500);  // in the intro
    const auto tree = h.query("dump");
    const auto background = nodesWithImage(tree, "Images/UI/scene9BG.png");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_TRUE(background[0]["visible"]);
    const auto bubble = nodesNamed(tree, "speechBubble").at(0);
    EXPECT_TRUE(bubble["visible"]);
    EXPECT_GE(bubble["x"].get<double>(), 256 + 130) << "right of the girl's hand: intro_layout_test";
    // 256 and 192 are the middle of the content area, so the bubble sits at y 102 and at x 386 or
    // more.
    EXPECT_EQ(bubble["y"], 192 - 90);
    const auto line1 = nodesNamed(tree, "line1").at(0);
    EXPECT_EQ(line1["text"], "Pigs love to cool\noff in the mud.");
    EXPECT_TRUE(line1["visible"]);
    EXPECT_EQ(nodesNamed(tree, "line3").at(0)["text"], "Wanna join them?");
    EXPECT_FALSE(h.state()["buttonsActive"]);
}

TEST_F(DirectStart, RevealsTheBarAndActivatesTheControls) {
    h.advance(8000);
    const auto tree = h.query("dump");
    EXPECT_NEAR(nodesNamed(tree, "gameUIBar").at(0)["alpha"].get<double>(), 0.75, 1e-6);
    EXPECT_TRUE(h.state()["buttonsActive"]);
    EXPECT_TRUE(nodesNamed(tree, "bgWhite").empty()) << "the cover is gone";
    EXPECT_TRUE(nodesNamed(tree, "screenCapture").empty()) << "the still picture is gone";
    EXPECT_TRUE(nodesNamed(tree, "backIcon").at(0)["visible"]);
    // The cover and the still picture are removed from the tree, but the bubble is only hidden:
    // at(0) throws if no such node is left.
    EXPECT_FALSE(nodesNamed(tree, "speechBubble").at(0)["visible"]);
}

TEST_F(DirectStart, PlaysTheVoiceOnChannelThirteenAndFadesTheTitleMusic) {
    // The result is dropped on purpose, to set the calls made while the harness was built apart
    // from those of the next 8000 ms.
    h.query("audio");
    h.advance(8000);
    const auto calls = h.query("audio");
    bool voice = false, fade = false, music = false;
    for (const auto& c : calls) {
        // The three calls may come in any order, as each flag is set independently of the others.
        if (c["call"] == "play" && c["channel"] == 13 && c["sound"] == "tillowby/Audio/intro3.mp3") voice = true;
        if (c["call"] == "fade" && c["channel"] == 1 && c["volume"] == 0 && c["timeMs"] == 1000) fade = true;
        if (c["call"] == "play" && c["channel"] == 2 && c["sound"] == "tillowby/Audio/birdsAndWater.mp3" &&
            c["loops"] == -1)
            music = true;
    }
    EXPECT_TRUE(voice);
    EXPECT_TRUE(fade);
    EXPECT_TRUE(music);
}

TEST_F(DirectStart, BuildsTheBarAndTrayWhereTheLayoutSays) {
    h.advance(8000);
    const auto tree = h.query("dump");
    // 1280 x 720: screenLeftX -85.333, screenEdgeX 597.333, safe area = screen.
    const auto back = findNodes(tree, [](const nlohmann::json& n) { return n["name"] == "back" && n["type"] == "rect"; }).at(0);
    // The controls stand 20, 60 and 100 from the left edge of the safe area, here -65.333, -25.333
    // and 14.667.
    EXPECT_NEAR(back["x"].get<double>(), -85.333 + 20, 0.001);
    EXPECT_EQ(back["y"], 10);
    EXPECT_NEAR(nodesNamed(tree, "erase").at(0)["x"].get<double>(), -85.333 + 60, 0.001);
    EXPECT_NEAR(nodesNamed(tree, "rotation").at(0)["x"].get<double>(), -85.333 + 100, 0.001);
    const auto tray = nodesNamed(tree, "gameTray").at(0);
    EXPECT_EQ(tray["image"], "tillowby/Images/UI/stickerTray.png");
    const auto bar = nodesNamed(tree, "gameUIBar").at(0);
    // Bounds run left, top, right, bottom, so index 2 is the bar's right edge and index 1 its top.
    EXPECT_NEAR(bar["bounds"][2].get<double>(), tray["x"].get<double>() + 9, 0.001) << "bar ends 9 right of the tray";
    EXPECT_EQ(bar["bounds"][1], 0);
}

TEST(DirectStartEdge, ASceneNeverPlayedGetsItsLayoutSlot) {
    HarnessOptions o;
    o.scene = 6;
    GameHarness h(o);
    h.advance(3100);
    // With nothing saved, opening scene 6 has to extend the layouts to six slots, filling in empty
    // ones for scenes 1 to 5 as well. Slots are asked for by level, counted from 1, unlike the
    // file's array, which starts at 0.
    EXPECT_EQ(h.game.app().saved.stickerSavedData.size(), 6u);
    for (int level = 1; level <= 6; ++level) EXPECT_TRUE(h.game.app().saved.stickerSavedData.slot(level).empty());
}

}  // namespace
}  // namespace tb::testing
