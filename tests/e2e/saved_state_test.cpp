// SPDX-License-Identifier: GPL-2.0-or-later
// Saved state across starts, as a family's device would see it.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Checks what start-up writes to the documents folder and what it makes of files already there.
// The tests that use a TempDir plant files in it or leave it empty, build a GameHarness over it,
// then parse the files left behind or question the running game. Files have to be planted before
// the harness is built, or start-up would not find them. Where the game starts twice, inner scopes
// end the first harness before the second opens the same folder.
nlohmann::json readJsonFile(const TempDir& dir, const char* name) { return nlohmann::json::parse(dir.read(name)); }

// Reads the count from the shipped defaults, so the expected numbers follow that file when it
// changes. The Storage gets an empty folder of its own, apart from the one under test. The count
// may be text or a number, and both come back as a number; text without leading digits makes stoll
// throw, which fails the test.
long long defaultsOpenCount() {
    TempDir none;
    Storage s(none.path(), TILLOWBY_RESOURCES_DIR);
    auto j = nlohmann::json::parse(*s.read(Directory::resources, "parentsDefaults.txt"));
    return j["appOpenNum"].is_string() ? std::stoll(j["appOpenNum"].get<std::string>()) : j["appOpenNum"].get<long long>();
}

TEST(SavedState, EveryStartCountsItselfAndWritesAllThreeFiles) {
    TempDir documents;
    {
        GameHarness first({}, &documents);
        first.advance(1150);
        EXPECT_FALSE(std::filesystem::exists(documents.file("savedData.txt"))) << "nothing is written before step 7";
        // 1150 + 1500 = 2650 ms, beyond the 2250 ms at which the start-up test finds step 7
        // reached.
        first.advance(1500);
    }
    const auto settings = readJsonFile(documents, "savedData.txt");
    EXPECT_EQ(settings["appOpenNum"], defaultsOpenCount() + 1);
    EXPECT_TRUE(settings["convertedStickers"]);
    EXPECT_TRUE(settings["convertedFavorite"]);
    EXPECT_EQ(readJsonFile(documents, "stickerData.txt"), nlohmann::json::array());
    EXPECT_EQ(readJsonFile(documents, "favoriteData.txt"), nlohmann::json::array());
    {
        GameHarness second({}, &documents);
        second.advance(2500);
    }
    // Plus 2 shows that the second start counted on from the saved file; starting from the
    // defaults again would give plus 1.
    EXPECT_EQ(readJsonFile(documents, "savedData.txt")["appOpenNum"], defaultsOpenCount() + 2);
}

TEST(SavedState, OldLayoutsAreMigratedAtStartUp) {
    TempDir documents;
    // The count is text here and both converted flags are absent, which is what makes start-up
    // treat the two files below as old layouts.
    documents.write("savedData.txt", R"({"appOpenNum": "7", "showPopupAt": 0, "enableSounds": true})");
    documents.write("stickerData.txt", R"([[{"setID": 2, "stickerID": 1, "w": 188, "h": 144, "x": 100, "y": 200,
                                           "rotation": 0, "scale": 1, "locked": false}]])");
    documents.write("favoriteData.txt", R"([{"setID": 2, "stickerID": 2, "favorited": 1}])");
    {
        GameHarness h({}, &documents);
        h.advance(2500);
    }
    const auto layouts = readJsonFile(documents, "stickerData.txt");
    EXPECT_EQ(layouts[0][0]["stickerID"], 4);
    EXPECT_EQ(readJsonFile(documents, "favoriteData.txt")[0]["stickerID"], 6);
    const auto settings = readJsonFile(documents, "savedData.txt");
    EXPECT_TRUE(settings["convertedStickers"]);
    // The text "7" was read as a number, raised by one and saved as a number: a JSON string "8"
    // would not equal 8.
    EXPECT_EQ(settings["appOpenNum"], 8);
    {
        GameHarness again({}, &documents);
        again.advance(2500);
    }
    // The flags saved by the first start keep the second from converting again, so the ID that
    // went from 1 to 4 stays 4.
    EXPECT_EQ(readJsonFile(documents, "stickerData.txt")[0][0]["stickerID"], 4);
}

// A scale a pinch could never give (an edited or broken file) comes back
// within the sticker's own limits, mirrored as it was; one within them as it stands.
TEST(SavedState, AScaleBeyondTheStickersLimitsComesBackWithinThem) {
    const double saved[] = {1e-300, -1e-300, 999, -999, 1.3, -0.7};
    TempDir documents;
    // Both flags are set so that sticker 4 is taken as it stands and not put through the
    // migration.
    documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "convertedStickers": true,
                                         "convertedFavorite": true})");
    nlohmann::json layout = nlohmann::json::array();
    for (double scale : saved)
        layout.push_back({{"setID", 2}, {"stickerID", 4}, {"x", 256}, {"y", 250}, {"rotation", 0}, {"scale", scale},
                          {"locked", false}});
    // The outer array holds one slot per scene, so this layout belongs to scene 1, the one opened
    // below.
    documents.write("stickerData.txt", nlohmann::json::array({layout}).dump());
    HarnessOptions o;
    o.scene = 1;
    GameHarness h(o, &documents);
    h.advance(8000);
    const StickerRecord& cow = *h.game.app().stickerDetails.find(2, 4);
    const auto& placed = h.game.play().uiStickersPlaced;
    // Keeps the last two cases meaningful: 1.3 and 0.7 must lie inside the limits, or they would
    // be clamped too and prove nothing about values left alone.
    ASSERT_LT(cow.scaleMin, 0.7);
    ASSERT_GT(cow.scaleMax, 1.3);
    // Same order as the saved scales, since the loop pairs them by index.
    const double expected[] = {cow.scaleMin, -cow.scaleMin, cow.scaleMax, -cow.scaleMax, 1.3, -0.7};
    ASSERT_EQ(placed.size(), std::size(saved));
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(saved[i]);
        // Mirroring lives in the sign of xScale alone: a saved -0.7 gives xScale -0.7 and yScale
        // 0.7.
        EXPECT_EQ(placed[i]->image->xScale, expected[i]);
        EXPECT_EQ(placed[i]->image->yScale, std::abs(expected[i]));
    }
}

TEST(SavedState, GarbageSettingsLeaveTheGameRunningOnDefaults) {
    TempDir documents;
    // Eight leading bytes and nineteen characters of text make the 27 given as length, so the
    // closing null stays out of the file and of the comparison below.
    const std::string garbage("\x89PNG\r\n\x1a\nnot settings at all", 27);
    documents.write("savedData.txt", garbage);
    {
        GameHarness h({}, &documents);
        h.advance(2500);
        EXPECT_EQ(h.state()["currentState"], "title");
    }
    // The unreadable file is kept byte for byte under a new name, while savedData.txt is written
    // afresh from the defaults with this start counted.
    EXPECT_EQ(documents.read("savedData.txt.broken"), garbage);
    EXPECT_EQ(readJsonFile(documents, "savedData.txt")["appOpenNum"], defaultsOpenCount() + 1);
}

TEST(SavedState, MusicOffStillPlaysTheTitleMusicSilently) {
    TempDir documents;
    documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableMusic": false, "enableSounds": true})");
    GameHarness h({}, &documents);
    const auto calls = h.query("audio");
    bool playing = false, muted = false;
    for (const auto& c : calls) {
        if (c["call"] == "play" && c["channel"] == 1 && c["loops"] == -1 &&
            c["sound"] == "tillowby/Audio/oxAndMouseMelody.mp3")
            playing = true;
        // Counts only once the play call has been seen, so a zero volume set on channel 1 earlier
        // in the log does not pass for muting this music.
        if (playing && c["call"] == "volume" && c["channel"] == 1 && c["volume"] == 0) muted = true;
    }
    EXPECT_TRUE(playing);
    EXPECT_TRUE(muted);
}

TEST(SavedState, StartUpSoundSetUpFollowsTheChannelPlan) {
    GameHarness h;
    h.advance(2500);
    const auto calls = h.query("audio");
    bool master = false, reserve = false;
    for (const auto& c : calls) {
        // An exact comparison: 0.8 held as a float and widened to a double would not match.
        if (c["call"] == "masterVolume" && c["volume"] == 0.8) master = true;
        if (c["call"] == "reserve" && c["channels"] == 40) reserve = true;
    }
    EXPECT_TRUE(master);
    EXPECT_TRUE(reserve);
}

}  // namespace
}  // namespace tb::testing
