// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a play scene through the play scene's one way in, and leaving it
// through the back control and the hand-over the shell sets.
#include <algorithm>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

constexpr double kTitleShown = 2500;
constexpr double kOpened = 8000;  // a scene is revealed and interactive by then

bool hasFadeOfTitleMusic(const nlohmann::json& calls) {
    for (const auto& c : calls)
        if (c["call"] == "fade" && c["channel"] == 1 && c["volume"] == 0 && c["timeMs"] == 1000) return true;
    return false;
}

TEST(SceneOpening, OpeningASceneRecordFromTheTitleCoversTheScreenAndBuildsItUnderTheCover) {
    GameHarness h;
    h.advance(kTitleShown);
    ASSERT_EQ(h.state()["currentState"], "title");
    h.query("audio");

    const SceneRecord& pigPen = *h.game.app().menuDetails.byId(3);
    h.game.play().openScene(pigPen);
    auto state = h.state();
    EXPECT_EQ(state["currentState"], "game");
    EXPECT_FALSE(state["buttonsActive"]);
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["currentLevel"], 3);
    EXPECT_EQ(state["imageID"], pigPen.imageID);
    EXPECT_EQ(state["imageDesc"], pigPen.text1);
    EXPECT_TRUE(hasFadeOfTitleMusic(h.query("audio")));

    auto tree = h.query("dump");
    const auto cover = nodesNamed(tree, "bgWhite");
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0]["alpha"], 0);
    EXPECT_EQ(cover[0]["bounds"], nlohmann::json::parse("[-194.0, 0.0, 706.0, 384.0]"));
    EXPECT_TRUE(nodesNamed(tree, "gameBG").empty()) << "nothing is built before the cover is opaque";

    h.advance(650);
    EXPECT_TRUE(nodesNamed(h.query("dump"), "gameBG").empty());
    h.advance(100);
    tree = h.query("dump");
    EXPECT_EQ(nodesWithImage(tree, "Images/UI/scene" + std::to_string(pigPen.imageID) + "BG.png").size(), 1u);

    h.advance(kOpened);
    EXPECT_TRUE(h.state()["buttonsActive"]);
    EXPECT_TRUE(nodesNamed(h.query("dump"), "bgWhite").empty());
}

// The intro waits for the frame after the first loading slice, so the two
// never weigh on one frame.
TEST(SceneOpening, TheIntroStartsInTheFrameAfterTheFirstSlice) {
    constexpr double kFrame = 1000.0 / 60;
    GameHarness h;
    h.advance(kTitleShown);
    const SceneRecord& pigPen = *h.game.app().menuDetails.byId(3);
    h.game.play().openScene(pigPen);
    const std::string background = "Images/UI/scene" + std::to_string(pigPen.imageID) + "BG.png";
    nlohmann::json tree = h.query("dump");
    for (int frames = 0; frames < 120 && nodesWithImage(tree, background).empty(); ++frames) {
        h.advance(kFrame);
        tree = h.query("dump");
    }
    ASSERT_EQ(nodesWithImage(tree, background).size(), 1u) << "the first slice ran";
    EXPECT_EQ(nodesNamed(tree, "speechBubble").at(0)["alpha"], 0) << "no intro in the slice's own frame";
    EXPECT_EQ(nodesNamed(tree, "bgWhite").at(0)["alpha"], 1);

    h.advance(kFrame);
    tree = h.query("dump");
    EXPECT_GT(nodesNamed(tree, "speechBubble").at(0)["alpha"].get<double>(), 0) << "the intro in the next";
    EXPECT_LT(nodesNamed(tree, "bgWhite").at(0)["alpha"].get<double>(), 1);
}

bool holds(const std::vector<std::string>& paths, const std::string& part) {
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
}

// Opening straight into a scene makes the title's screens without getting
// their pictures ready, but for the intro's bubble the scene borrows; once
// the scene covers it, the title's backdrop is set aside. Through the title,
// its pictures are made ready as its objects are made.
TEST(SceneOpening, OpeningStraightIntoASceneLeavesTheTitlesPicturesUnprepared) {
    for (const int scene : {1, 0}) {
        SCOPED_TRACE(scene ? "straight into scene 1" : "through the title");
        HarnessOptions o;
        o.scene = scene;
        GameHarness h(o);
        h.advance(scene ? kOpened : kTitleShown);
        const PictureNotingBackend& b = h.backend;
        for (const char* titleOnly : {"gameLogoTouch", "settingsButton", "parentalGateFrame"}) {
            EXPECT_EQ(holds(b.prepared, titleOnly), scene == 0) << titleOnly;
            EXPECT_EQ(holds(b.noted, titleOnly), scene != 0) << titleOnly;
        }
        if (scene == 0) continue;
        EXPECT_TRUE(holds(b.prepared, "scene1BG"));
        EXPECT_TRUE(holds(b.shown, "speechBubble"));
        EXPECT_TRUE(holds(b.setAsideObjects, "titleBG"));
        EXPECT_TRUE(holds(b.setAsideObjects, "scene4BG")) << "the title's ground";
        // What the scene makes itself is made ready as it is made.
        EXPECT_TRUE(holds(b.prepared, "stickerTray"));
        EXPECT_FALSE(holds(b.noted, "stickerTray"));
    }
}

TEST(SceneOpening, BackTearsTheSceneDownUnderACoverAndReturnsThroughTheShellsHandOver) {
    TempDir documents;
    documents.write("stickerData.txt",
                    R"([[], [], [{"setID": 2, "stickerID": 4, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": false}]])");
    documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
        "enableMusic": true, "convertedStickers": true, "convertedFavorite": true})");
    HarnessOptions o;
    o.scene = 3;
    GameHarness h(o, &documents);
    h.advance(kOpened);
    PlayScene& scene = h.game.play();
    ASSERT_EQ(scene.uiStickersPlaced.size(), 1u);

    const double backX = h.state()["safeLeftX"].get<double>() + 20, backY = h.state()["safeTopY"].get<double>() + 10;
    h.run("touch began " + std::to_string(backX) + " " + std::to_string(backY) + "\ntouch ended " +
          std::to_string(backX) + " " + std::to_string(backY) + "\nadvance 100\n");
    EXPECT_FALSE(h.state()["buttonsActive"]);
    EXPECT_TRUE(scene.isOpen()) << "torn down only once the cover is opaque";
    EXPECT_EQ(nodesNamed(h.query("dump"), "bgWhite").size(), 1u);
    // The play area no longer answers while the cover fades in.
    h.run("touch began 200 250\ntouch moved 300 250\ntouch ended 300 250\nadvance 17\n");
    EXPECT_EQ(scene.uiStickersPlaced.at(0)->x(), 200);

    h.advance(700);
    EXPECT_FALSE(scene.isOpen());
    EXPECT_TRUE(scene.uiStickersPlaced.empty());
    // The masks it read ahead go with it, before the carousel's pictures go up.
    EXPECT_TRUE(holds(h.backend.releasedMasks, "stickerTrayMask"));
    EXPECT_TRUE(holds(h.backend.releasedMasks, "threeSecondCircleBarMask"));
    h.advance(700);
    EXPECT_EQ(h.state()["currentState"], "select") << "back on the carousel";
    EXPECT_EQ(h.state()["itemIndex"], 2) << "on the scene just left";
    EXPECT_EQ(h.state()["sceneSkip"], 0);

    // The same way in opens it again, with what was left in it.
    scene.openScene(*h.game.app().menuDetails.byId(3));
    h.advance(kOpened);
    EXPECT_TRUE(h.state()["buttonsActive"]);
    ASSERT_EQ(scene.uiStickersPlaced.size(), 1u);
    EXPECT_EQ(scene.uiStickersPlaced[0]->x(), 200);
}

}  // namespace
}  // namespace tb::testing
