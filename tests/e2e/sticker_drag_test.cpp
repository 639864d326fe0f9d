// SPDX-License-Identifier: GPL-2.0-or-later
// Placed stickers as a child handles them: picked up, dragged, turned,
// dropped, deleted on the tray band, tapped, and found again after a restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

constexpr const char* kOneCow =
    R"([[{"setID": 2, "stickerID": 4, "w": 188, "h": 144, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": false}]])";
constexpr double kReady = 8000;  // scene 1 is revealed and interactive by then

struct StickerDragTest : ::testing::Test {
    TempDir documents;
    std::unique_ptr<GameHarness> h;

    void open(int scene, const std::string& layouts = kOneCow) {
        if (!layouts.empty() && !std::filesystem::exists(documents.file("stickerData.txt"))) {
            documents.write("stickerData.txt", layouts);
            // Settings that say the layouts already use today's numbers.
            documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
                "enableMusic": true, "convertedStickers": true, "convertedFavorite": true})");
        }
        h.reset();
        HarnessOptions o;
        o.scene = scene;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(kReady);
    }
    // Drags a finger (touch 1 unless told) from (x0, y0) to (x1, y1) in `steps` moves and lifts it.
    void drag(double x0, double y0, double x1, double y1, int steps = 5, int finger = 1) {
        const std::string id = " " + std::to_string(finger);
        std::string script = "touch began " + std::to_string(x0) + " " + std::to_string(y0) + id + "\nadvance 17\n";
        for (int i = 1; i <= steps; ++i) {
            const double x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            script += "touch moved " + std::to_string(x) + " " + std::to_string(y) + id + "\nadvance 17\n";
        }
        script += "touch ended " + std::to_string(x1) + " " + std::to_string(y1) + id + "\nadvance 300\n";
        h->run(script);
    }
    void expectPlayAreaFree() {
        EXPECT_TRUE(scene().touch.dots.empty());
        EXPECT_EQ(scene().touch.firstTouch, 0);
    }
    PlayScene& scene() { return h->game.play(); }
    nlohmann::json savedSlot(int n) {
        return nlohmann::json::parse(documents.read("stickerData.txt")).at(n - 1);
    }
    std::vector<nlohmann::json> placed() {
        const auto tree = h->query("dump");
        return nodesNamed(nodesNamed(tree, "placedStickersGroup").at(0), "sticker4");
    }
};

TEST_F(StickerDragTest, SavedStickersComeBackInTheirOwnSceneOnly) {
    open(1);
    const auto cows = placed();
    ASSERT_EQ(cows.size(), 1u);
    EXPECT_EQ(cows[0]["image"], "tillowby/Images/sticker4.png");
    EXPECT_EQ(cows[0]["x"], 200);
    EXPECT_EQ(cows[0]["y"], 250);
    EXPECT_TRUE(cows[0]["visible"]);
    open(2);
    EXPECT_TRUE(placed().empty());
    EXPECT_TRUE(scene().uiStickersPlaced.empty());
}

TEST_F(StickerDragTest, SmallMovesStayPutAndCountAsATap) {
    open(1);
    drag(200, 250, 215, 250);
    h->advance(2000);  // the cow's flight is over
    ASSERT_EQ(scene().uiStickersPlaced.size(), 1u);
    EXPECT_EQ(scene().uiStickersPlaced[0]->x(), 200);
    EXPECT_EQ(scene().animationRequests, 1) << "a release within 30 units is a tap";
    drag(200, 250, 225, 250);
    h->advance(2000);
    EXPECT_EQ(scene().uiStickersPlaced[0]->x(), 225);
    EXPECT_EQ(scene().animationRequests, 2) << "25 units moves it and still taps";
    drag(225, 250, 265, 260);
    EXPECT_EQ(scene().uiStickersPlaced[0]->x(), 265);
    EXPECT_EQ(scene().animationRequests, 2);
    EXPECT_EQ(savedSlot(1)[0]["x"], 265);
    EXPECT_EQ(savedSlot(1)[0]["y"], 260);
}

TEST_F(StickerDragTest, DraggedAgainstItsFacingItTurnsAndStaysTurnedAfterARestart) {
    open(1);
    drag(200, 250, 260, 250);
    EXPECT_LT(scene().uiStickersPlaced[0]->image->xScale, 0) << "a left-facing cow dragged right mirrors";
    EXPECT_LT(savedSlot(1)[0]["scale"].get<double>(), 0);
    open(1, "");
    const auto cows = placed();
    ASSERT_EQ(cows.size(), 1u);
    EXPECT_EQ(cows[0]["xScale"], -1);
    EXPECT_EQ(cows[0]["yScale"], 1);
    // Back to the left past the reversal point turns it again.
    drag(260, 250, 200, 250, 6);
    EXPECT_GT(scene().uiStickersPlaced[0]->image->xScale, 0);
}

TEST_F(StickerDragTest, ReversalTurnsOnlyTwentyUnitsPastTheTurningPoint) {
    open(1);
    h->run("touch began 200 250\nadvance 17\n");
    for (int x = 205; x <= 260; x += 5) h->run("touch moved " + std::to_string(x) + " 250\nadvance 17\n");
    PlacedSticker& cow = *scene().uiStickersPlaced[0];
    EXPECT_LT(cow.image->xScale, 0);
    // The drag reverses at 255; the turn back needs more than 20 units past it.
    for (int x = 255; x >= 235; x -= 5) h->run("touch moved " + std::to_string(x) + " 250\nadvance 17\n");
    EXPECT_LT(cow.image->xScale, 0) << "20 units back from the reversal point";
    h->run("touch moved 230 250\nadvance 17\n");
    EXPECT_GT(cow.image->xScale, 0) << "more than 20 units back";
    h->run("touch ended 230 250\nadvance 17\n");
}

TEST_F(StickerDragTest, DroppedOnTheTrayBandItIsDeleted) {
    open(1);
    drag(200, 250, 200, 20, 8);
    EXPECT_TRUE(scene().uiStickersPlaced.empty());
    h->advance(200);
    EXPECT_TRUE(placed().empty()) << "shrunk away and destroyed";
    EXPECT_EQ(savedSlot(1), nlohmann::json::array());
}

TEST_F(StickerDragTest, WithTheTrayShownALowerEdgeAboveOneHundredThirtyDeletes) {
    // A 72-unit coin held 30 units below its centre; the finger lifts at 120, well below the band.
    open(1, R"([[{"setID": 3, "stickerID": 31, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": false},
                 {"setID": 3, "stickerID": 31, "x": 400, "y": 250, "rotation": 0, "scale": 1, "locked": false}]])");
    ASSERT_TRUE(scene().trayVisible);
    drag(400, 280, 400, 128, 8);  // lower edge 134: stays
    EXPECT_EQ(scene().uiStickersPlaced.size(), 2u);
    drag(200, 280, 200, 120, 8);  // lower edge 126: deleted
    EXPECT_EQ(scene().uiStickersPlaced.size(), 1u);
    h->advance(200);
    EXPECT_EQ(savedSlot(1).size(), 1u);
}

TEST_F(StickerDragTest, AFingerLiftedOffThePictureStillEndsItsTouch) {
    open(1);
    drag(200, 250, 660, 250);  // past the background's right edge at 606
    EXPECT_EQ(scene().touch.firstTouch, 0);
    EXPECT_TRUE(scene().touch.dots.empty());
    drag(600, 250, 240, 300);  // the next finger is the first touch again
    EXPECT_EQ(scene().uiStickersPlaced[0]->x(), 300);  // 660 + (240 - 600)
}

// A lost lift must never leave a finger on the play area for good: the cow
// (200, 250) is dragged normally once the lost finger is done with.
TEST_F(StickerDragTest, AFingerReportedDownAgainReplacesItsOldTouch) {
    open(1);
    for (int finger : {1, 2}) {
        SCOPED_TRACE("finger " + std::to_string(finger));
        const std::string id = " " + std::to_string(finger);
        h->run("touch began 200 250" + id + "\nadvance 17\ntouch began 200 250" + id + "\nadvance 17\n");
        EXPECT_EQ(scene().touch.dots.size(), 1u);
        EXPECT_EQ(scene().touch.firstTouch, finger);
        h->run("touch ended 200 250" + id + "\nadvance 2000\n");  // the release is a tap: the cow flies first
        expectPlayAreaFree();
        const double x = scene().uiStickersPlaced[0]->x();
        drag(x, 250, x + 40, 250, 5, 1);
        EXPECT_EQ(scene().uiStickersPlaced[0]->x(), x + 40);
    }
    // The play area's own tracking replaces a finger reported down twice,
    // whoever delivers the touches.
    const TouchEvent down{3, TouchPhase::began, 450, 300, 450, 300, 0, scene().gameBG};
    scene().touch.touchedStickers(down);
    scene().touch.touchedStickers(down);
    EXPECT_EQ(scene().touch.dots.size(), 1u);
    scene().touch.touchedStickers({3, TouchPhase::ended, 450, 300, 450, 300, 0, scene().gameBG});
    expectPlayAreaFree();
}

TEST_F(StickerDragTest, AFingerNeverLiftedHoldsThePlayAreaOnlyUntilTheWindowLetsGoOfIt) {
    open(1);
    h->run("touch began 450 300 2\nadvance 17\n");  // its lift will be lost
    drag(200, 250, 260, 250, 5, 1);
    EXPECT_EQ(scene().uiStickersPlaced[0]->x(), 200) << "a second finger only turns and scales";
    // The window loses the input: every touch that is down is cancelled.
    h->platform.touch.cancelAll(h->platform.now());
    expectPlayAreaFree();
    drag(200, 250, 260, 250, 5, 1);
    EXPECT_EQ(scene().uiStickersPlaced[0]->x(), 260);
}

TEST_F(StickerDragTest, AFingerLiftedWhileTheControlsAreInactiveStillFreesThePlayArea) {
    open(1);
    h->run("touch began 450 300 2\nadvance 17\n");
    h->game.app().screens.holdInput();  // as while a popup opens
    h->run("touch ended 450 300 2\nadvance 17\n");
    h->game.app().screens.takeInput();
    expectPlayAreaFree();
    drag(200, 250, 260, 250, 5, 1);
    EXPECT_EQ(scene().uiStickersPlaced[0]->x(), 260);
}

TEST_F(StickerDragTest, PickingPrefersTheTopmostUnlockedSticker) {
    open(1, R"([[{"setID": 2, "stickerID": 4, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": false},
                 {"setID": 2, "stickerID": 6, "x": 210, "y": 250, "rotation": 0, "scale": 1, "locked": true},
                 {"setID": 2, "stickerID": 3, "x": 400, "y": 250, "rotation": 0, "scale": 1, "locked": false}]])");
    drag(205, 250, 205, 300);
    ASSERT_EQ(scene().uiStickersPlaced.size(), 3u);
    EXPECT_EQ(scene().uiStickersPlaced.back()->stickerID, 4) << "the locked pig on top is passed over";
    EXPECT_EQ(scene().uiStickersPlaced.back()->y(), 300);
    EXPECT_EQ(savedSlot(1)[2]["stickerID"], 4) << "a picked sticker moves to the end of the save order";
}

TEST_F(StickerDragTest, EntriesTheCatalogueLacksAreKeptButNotShown) {
    open(1, R"([[{"setID": 2, "stickerID": 4, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": false},
                 {"setID": 3, "stickerID": 9999, "x": 50, "y": 50, "rotation": 0, "scale": 1, "locked": false}]])");
    EXPECT_EQ(scene().uiStickersPlaced.size(), 1u);
    drag(200, 250, 250, 300);
    const auto slot = savedSlot(1);
    ASSERT_EQ(slot.size(), 2u);
    EXPECT_EQ(slot[0]["stickerID"], 9999);
    EXPECT_EQ(slot[1]["x"], 250);
}

TEST_F(StickerDragTest, NameLabelShowsTheHeldStickersCaption) {
    open(1);
    h->run("touch began 200 250\nadvance 17\n");
    EXPECT_EQ(nodesNamed(h->query("dump"), "lockText").at(0)["text"], "BESSIE THE COW");
    h->run("touch ended 200 250\nadvance 17\n");
}

TEST_F(StickerDragTest, LeavingTheSceneTearsItDownAndWritesNothingAfterwards) {
    open(1, R"([[{"setID": 2, "stickerID": 4, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": false},
                 {"setID": 2, "stickerID": 6, "x": 400, "y": 250, "rotation": 0, "scale": 1, "locked": false}]])");
    // Dropped on the tray band: it shrinks away for 100 ms; the scene is left meanwhile.
    h->run("touch began 200 250\nadvance 17\ntouch moved 200 150\nadvance 17\ntouch moved 200 20\nadvance 17\n"
           "touch ended 200 20\n");
    ASSERT_EQ(savedSlot(1).size(), 1u);
    h->query("audio");
    scene().removeGame();
    h->advance(1200);
    EXPECT_EQ(savedSlot(1).size(), 1u) << "the pig that stayed is still saved";
    EXPECT_FALSE(scene().isOpen());
    const auto state = h->state();
    EXPECT_EQ(state["sceneSkip"], 0);
    EXPECT_EQ(state["currentState"], "select") << "the carousel took over";
    const auto tree = h->query("dump");
    EXPECT_TRUE(nodesNamed(tree, "gameBG").empty());
    EXPECT_TRUE(nodesNamed(tree, "gameUIBar").empty());
    EXPECT_TRUE(nodesNamed(tree, "sticker6").empty());
    bool gameMusicFaded = false, titleMusicBack = false;
    for (const auto& c : h->query("audio")) {
        if (c["call"] == "fade" && c["channel"] == 2 && c["volume"] == 0) gameMusicFaded = true;
        if (c["call"] == "volume" && c["channel"] == 1 && c["volume"] == 1) titleMusicBack = true;
    }
    EXPECT_TRUE(gameMusicFaded);
    EXPECT_TRUE(titleMusicBack);
}

}  // namespace
}  // namespace tb::testing
