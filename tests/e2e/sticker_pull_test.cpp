// SPDX-License-Identifier: GPL-2.0-or-later
// Pulling stickers out of the tray into the scene, as a child does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Drives the whole game with scripted touches and checks what pulling a sticker out of the tray
// leaves in the scene, in the saved JSON files and in the audio log. A test opens a scene on a
// game built over a temporary documents folder, finds a tray slot in a dump of the node tree and
// sends touches to it. The folder outlives the game, so opening again acts as a restart that reads
// back what the last game wrote. Files a test writes itself must be in place before the scene is
// opened.
struct StickerPullTest : ::testing::Test {
    TempDir documents;
    std::unique_ptr<GameHarness> h;

    void open(int scene) {
        // The old game must be gone before the new one is built; otherwise two games would be
        // alive over the same documents while the second one loads.
        h.reset();
        HarnessOptions o;
        o.scene = scene;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(8000);
    }
    // Centre of the first tray slot showing sticker `name`.
    std::pair<double, double> slotCentre(const std::string& name) {
        // With no such slot in the dump, at(0) throws and the test fails here instead of touching
        // a meaningless point.
        const auto slot = nodesNamed(h->query("dump"), "traySticker" + name).at(0);
        const auto& b = slot["bounds"];
        // Bounds are xMin, yMin, xMax, yMax, so bounds of 10, 20, 50, 80 give the centre 30, 50.
        return {(b[0].get<double>() + b[2].get<double>()) / 2, (b[1].get<double>() + b[3].get<double>()) / 2};
    }
    // A finger that goes down on the slot and moves `down` units in small steps.
    void pull(double x, double y, double down) {
        std::string s = "touch began " + std::to_string(x) + " " + std::to_string(y) + "\nadvance 17\n";
        // The loop stops short of the full distance and the move after it lands exactly there: 100
        // gives moves at 6, 12 and so on to 96, then 100; 12 gives 6, then 12.
        for (double d = 6; d < down; d += 6)
            s += "touch moved " + std::to_string(x) + " " + std::to_string(y + d) + "\nadvance 17\n";
        s += "touch moved " + std::to_string(x) + " " + std::to_string(y + down) + "\nadvance 17\n";
        // The 600 ms after the lift let the scale-in and the slot's fade finish, which the checks
        // on full scale and full alpha depend on.
        s += "touch ended " + std::to_string(x) + " " + std::to_string(y + down) + "\nadvance 600\n";
        h->run(s);
    }
    nlohmann::json file(const char* name) { return nlohmann::json::parse(documents.read(name)); }
    // Gives the count of the first matching entry, or -1 when there is none, so a missing entry
    // can be told from a stored count of 0.
    long long favourites(int setID, int stickerID) {
        for (const auto& f : file("favoriteData.txt"))
            if (f["setID"] == setID && f["stickerID"] == stickerID) return f["favorited"].get<long long>();
        return -1;
    }
};

TEST_F(StickerPullTest, APulledStickerIsPlacedSavedCountedAndBackAfterARestart) {
    open(1);
    const auto [x, y] = slotCentre("4");  // the cow leads the first category
    pull(x, y, 100);
    auto& placed = h->game.play().uiStickersPlaced;
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->image->xScale, 1) << "scaled in from 0.35";
    const auto tree = h->query("dump");
    ASSERT_EQ(nodesNamed(nodesNamed(tree, "placedStickersGroup").at(0), "sticker4").size(), 1u);
    EXPECT_NEAR(nodesNamed(tree, "traySticker4").at(0)["alpha"].get<double>(), 1, 1e-9) << "the slot fades back in";

    // The file is a list of scenes, each a list of stickers; scene 1 is element 0. It is read here
    // without an explicit save, so the drop itself must have written it.
    const auto slot = file("stickerData.txt").at(0);
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_EQ(slot[0]["setID"], 2);
    EXPECT_EQ(slot[0]["stickerID"], 4);
    EXPECT_NEAR(slot[0]["x"].get<double>(), x, 1e-3);  // the dump rounds
    EXPECT_NEAR(slot[0]["y"].get<double>(), y + 100, 1e-3);
    EXPECT_EQ(slot[0]["rotation"], 0);
    EXPECT_EQ(slot[0]["scale"], 1);
    EXPECT_EQ(slot[0]["locked"], false);
    h->game.app().saved.save();
    EXPECT_EQ(favourites(2, 4), 1);

    // A new game over the same folder can know the sticker only from the file. Opening scene 2
    // afterwards shows that placements belong to one scene.
    open(1);
    ASSERT_EQ(h->game.play().uiStickersPlaced.size(), 1u);
    EXPECT_NEAR(h->game.play().uiStickersPlaced[0]->x(), x, 1e-3);
    open(2);
    EXPECT_TRUE(h->game.play().uiStickersPlaced.empty());
}

TEST_F(StickerPullTest, LettingGoWithinTheTrayBandDeletesAtOnce) {
    open(1);
    const auto [x, y] = slotCentre("6");
    // Only two moves, at 6 and 12, so the finger is still over the tray when it lifts.
    pull(x, y, 12);
    EXPECT_TRUE(h->game.play().uiStickersPlaced.empty());
    EXPECT_EQ(file("stickerData.txt").at(0), nlohmann::json::array());
}

TEST_F(StickerPullTest, PickUpSoundPlaysOnceAtThePull) {
    open(1);
    // Reading the audio log empties it, so this throws away the sounds of opening the scene.
    h->query("audio");
    const auto [x, y] = slotCentre("3");
    pull(x, y, 120);
    int pickUps = 0, drops = 0;
    for (const auto& c : h->query("audio")) {
        if (c["call"] != "play") continue;
        if (c["channel"] == 11 && c["sound"] == "tillowby/Audio/shake.mp3") ++pickUps;
        if (c["channel"] == 12 && c["sound"] == "tillowby/Audio/pop.mp3") ++drops;
    }
    EXPECT_EQ(pickUps, 1);
    EXPECT_EQ(drops, 1);
}

TEST_F(StickerPullTest, APlacedFavouriteMovesForwardAtTheNextOpening) {
    open(1);
    // The pig stands second in the first category; pulling it twice beats the cow.
    for (int i = 0; i < 2; ++i) {
        const auto [x, y] = slotCentre("6");
        pull(x, y, 100);
    }
    // Another scene is opened on purpose: counts earned in scene 1 reorder the tray everywhere,
    // and the new order is read from a fresh game.
    open(3);
    const auto& first = h->game.app().stickerDetails.categories()[0].references;
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], (StickerRef{2, 6}));
    EXPECT_EQ(first[1], (StickerRef{2, 4}));
}

TEST_F(StickerPullTest, AQuickPullIsSavedAtTheScaleItGrowsTo) {
    open(1);
    const auto [x, y] = slotCentre("4");
    // Both moves and the lift land within the 100 ms of the scale-in.
    h->run("touch began " + std::to_string(x) + " " + std::to_string(y) + "\n" +  //
           "touch moved " + std::to_string(x) + " " + std::to_string(y + 10) + "\n" +
           "touch moved " + std::to_string(x) + " " + std::to_string(y + 150) + "\n" + "advance 17\n" +
           "touch ended " + std::to_string(x) + " " + std::to_string(y + 150) + "\n");
    ASSERT_EQ(h->game.play().uiStickersPlaced.size(), 1u);
    EXPECT_LT(h->game.play().uiStickersPlaced[0]->image->xScale, 1) << "still growing when let go";
    // The file is read right after the lift with no time passed, so the saved scale must be the
    // final 1 and not the smaller one on screen.
    const auto slot = file("stickerData.txt").at(0);
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_EQ(slot[0]["scale"], 1);
    EXPECT_NEAR(slot[0]["y"].get<double>(), y + 150, 1e-3);

    open(1);
    ASSERT_EQ(h->game.play().uiStickersPlaced.size(), 1u);
    EXPECT_EQ(h->game.play().uiStickersPlaced[0]->image->xScale, 1);
    EXPECT_EQ(h->game.play().uiStickersPlaced[0]->image->yScale, 1);
}

TEST_F(StickerPullTest, FavouritesEntriesOfEveryShapeNeverStopAPull) {
    documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
        "convertedStickers": true, "convertedFavorite": true})");
    // Covers numbers as text, wrong types, entries that are not objects, values too large for a
    // 64-bit integer, and a count already at the largest signed 64-bit value.
    documents.write("favoriteData.txt", R"([{"setID": "2", "stickerID": "4", "favorited": "3"},
        {"setID": "two", "stickerID": 4, "favorited": 1}, {"setID": 2, "stickerID": null, "favorited": 1},
        {"setID": 2, "stickerID": 6, "favorited": [1]}, {"setID": [2], "stickerID": {}, "favorited": true},
        null, 7, "text", [], {"setID": 1e308, "stickerID": 4, "favorited": 1e300},
        {"setID": 2, "stickerID": 6, "favorited": 9223372036854775807}])");
    open(1);
    const auto [x, y] = slotCentre("6");
    // Sticker 6 holds the largest count, so adding one for this pull would overflow unless the
    // count is capped.
    pull(x, y, 100);
    ASSERT_EQ(h->game.play().uiStickersPlaced.size(), 1u);
    EXPECT_EQ(favourites(2, 4), 3) << "numbers written as text are numbers";
    EXPECT_EQ(favourites(2, 6), 9223372036854775807) << "a count at the top of the range stays there";
    for (const auto& f : file("favoriteData.txt")) {
        EXPECT_TRUE(f["setID"].is_number_integer() && f["stickerID"].is_number_integer() &&
                    f["favorited"].is_number_integer())
            << f.dump();
    }
    // The twelve characters end with the quote before the 2; a rewritten file holds plain integers
    // and would have none there.
    EXPECT_EQ(documents.read("favoriteData.txt.broken").substr(0, 12), R"([{"setID": ")") << "the original is kept";
}

TEST_F(StickerPullTest, AHugeFavouritesListOpensTheSceneAndShrinksToOneEntryASticker) {
    documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
        "convertedStickers": true, "convertedFavorite": true})");
    std::string list = "[";
    // Each of 50 stickers appears 2000 times with counts cycling through 0 to 6. Sticker 4 has
    // count 4 at i = 4, 5 at 54 and 6 at 104, so merging at the highest gives 6.
    for (int i = 0; i < 100000; ++i)
        list += std::string(i ? "," : "") + R"({"setID":2,"stickerID":)" + std::to_string(i % 50) +
                R"(,"favorited":)" + std::to_string(i % 7) + "}";
    documents.write("favoriteData.txt", list + "]");
    open(1);
    ASSERT_TRUE(h->game.play().isOpen());
    // The bound allows one entry for each of the 50 listed stickers plus one for each sticker the
    // game knows, far below the 100000 written.
    EXPECT_LE(file("favoriteData.txt").size(), 50 + h->game.app().stickerDetails.allStickers().size());
    EXPECT_EQ(favourites(2, 4), 6) << "repeated entries merged at their highest count";
}

}  // namespace
}  // namespace tb::testing
