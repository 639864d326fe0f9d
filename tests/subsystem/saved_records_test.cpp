// SPDX-License-Identifier: GPL-2.0-or-later
// The saved records on the headless platform with a small fixture pack:
// first run, migration, numbers stored as text, unknown keys, broken files.
#include <filesystem>
#include <fstream>
#include <set>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_backend.h"
#include "save/saved_records.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Drives the saved records through whole runs of load, change and save against real files in
// temporary folders. A test first writes the files that an earlier run would have left, then loads
// the records, and finally compares both the values in memory and what save() puts on disk. The
// settings file also governs the two lists: its conversion flags decide whether sticker numbers
// are translated from the old catalogue. Input that cannot be used must neither stop the game nor
// be lost, so several tests also look for the copies kept beside the originals.
const char* const kDefaults =
    R"({"appOpenNum": 0, "showPopupAt": 0, "enableMusic": true, "enableSounds": true, "enablePromo": true,
        "enableScale": true, "enableRotate": true, "enableGameRotate": true})";

// The platform is built on the backend, so the backend is declared first and outlives it. Each
// test gets its own folders and starts without any saved file.
struct SavedRecordsTest : ::testing::Test {
    TempDir documents, resources;
    HeadlessBackend backend{512, 384};
    std::unique_ptr<Platform> platform;
    StickerCatalogue old;

    // The defaults go into the resources folder, apart from the saved files, so a test can break
    // either one alone.
    void SetUp() override {
        resources.write(kDefaultsFile, kDefaults);
        PlatformConfig config{documents.path(), resources.path(), {}, 1};
        platform = std::make_unique<Platform>(backend, config);
        platform->diagnostics.setEnabled(false);
        std::ifstream in(std::string(TILLOWBY_FIXTURES) + "/catalogue/stickerDetailsOld.json");
        std::string error;
        old = *StickerCatalogue::fromJson(nlohmann::json::parse(in), error);
    }
    // Stands for one start of the game: the new records know only what is on disk, so a second
    // call shows what the first run really saved.
    SavedRecords loaded() {
        SavedRecords r(*platform);
        r.load(old);
        return r;
    }
    // The parse throws on text that is not JSON, so a damaged file fails the test here.
    nlohmann::json file(const char* name) { return nlohmann::json::parse(documents.read(name)); }
};

TEST_F(SavedRecordsTest, FirstRunTakesTheDefaultsAndMarksBothListsConverted) {
    SavedRecords r = loaded();
    EXPECT_EQ(r.counter("appOpenNum"), 0);
    EXPECT_TRUE(r.flag("enableMusic"));
    // With no old lists to translate, both flags are set at once. Without them the next start
    // would take today's numbers for old ones and translate them.
    EXPECT_TRUE(r.savedData()["convertedStickers"]);
    EXPECT_TRUE(r.savedData()["convertedFavorite"]);
    EXPECT_EQ(r.stickerSavedData.size(), 0u);
    EXPECT_FALSE(platform->storage.exists(Directory::documents, kSettingsFile)) << "load writes nothing";
    r.save();
    EXPECT_EQ(file(kSettingsFile)["enableSounds"], true);
    EXPECT_EQ(file(kLayoutsFile), nlohmann::json::array());
    EXPECT_EQ(file(kFavouritesFile), nlohmann::json::array());
}

TEST_F(SavedRecordsTest, OldNumberingIsTranslatedOnceAndUnknownPositionsKept) {
    // Neither conversion flag is present, which marks both lists as using the old numbering.
    documents.write(kSettingsFile, R"({"appOpenNum": 4, "showPopupAt": 0})");
    documents.write(kLayoutsFile,
                    R"([[{"setID": 2, "stickerID": 1, "x": 10}, {"setID": 2, "stickerID": 40}], [], [{"setID": 3, "stickerID": 1}]])");
    documents.write(kFavouritesFile, R"([{"setID": 2, "stickerID": 2, "favorited": 3}])");
    SavedRecords r = loaded();
    // Slots count from 1, so slot 1 is the first array in the file and slot 3 the third. In the
    // fixture's old list, position 1 of set 2 is sticker 4, position 2 of set 2 is sticker 6, and
    // position 1 of set 3 is sticker 88.
    EXPECT_EQ(r.stickerSavedData.slot(1)[0].stickerID, 4);
    EXPECT_EQ(r.stickerSavedData.slot(1)[0].x, 10);
    EXPECT_EQ(r.stickerSavedData.slot(1)[1].stickerID, 40) << "a position the old list lacks stays";
    EXPECT_EQ(r.stickerSavedData.slot(3)[0].stickerID, 88);
    EXPECT_EQ(r.favoriteSavedData.entries()[0].sticker, (StickerRef{2, 6}));
    EXPECT_EQ(r.favoriteSavedData.entries()[0].favorited, 3);
    // This save must store the conversion flags together with the new numbers. If the numbers were
    // stored alone, the next start would look up 4 as an old position.
    r.save();

    SavedRecords again = loaded();
    EXPECT_EQ(again.stickerSavedData.slot(1)[0].stickerID, 4) << "a second start leaves it";
    EXPECT_EQ(again.favoriteSavedData.entries()[0].sticker.stickerID, 6);
}

TEST_F(SavedRecordsTest, CountersStoredAsTextAndUnknownKeysSurvive) {
    documents.write(kSettingsFile, R"({"appOpenNum": "7", "showPopupAt": "0", "futureKey": {"a": [1, 2]}})");
    SavedRecords r = loaded();
    EXPECT_EQ(r.counter("appOpenNum"), 7);
    // The text "7" is read as 7, and the sum goes back as the number 8, so a counter loses its
    // text form once it is set.
    r.setCounter("appOpenNum", r.counter("appOpenNum") + 1);
    r.save();
    EXPECT_EQ(file(kSettingsFile)["appOpenNum"], 8);
    // Keys the game does not know are carried through load and save whole, nested values included.
    EXPECT_EQ(file(kSettingsFile)["futureKey"], nlohmann::json::parse(R"({"a": [1, 2]})"));
}

TEST_F(SavedRecordsTest, WrongTypesReadAsOffOrTheFallback) {
    documents.write(kSettingsFile,
                    R"({"appOpenNum": {"x": 1}, "enableSounds": "yes", "enableMusic": 1, "enableNarration": false})");
    SavedRecords r = loaded();
    EXPECT_EQ(r.counter("appOpenNum", 0), 0);
    // Without a fallback, flag() wants a real true: "yes" and 1 both read as off. With a fallback
    // of true only a stored false turns the switch off, so the same 1 reads as on below.
    EXPECT_FALSE(r.flag("enableSounds"));
    EXPECT_FALSE(r.flag("enableMusic"));
    // A switch that is on unless it holds false.
    EXPECT_TRUE(r.flag("enableMusic", true));
    EXPECT_TRUE(r.flag("absentKey", true));
    EXPECT_FALSE(r.flag("enableNarration", true));
}

TEST_F(SavedRecordsTest, BrokenFilesAreKeptAsideAndTheGameGoesOn) {
    // The length is given because the bytes contain zeros: built from the pointer alone, the
    // string would end at the first of them. The 16 bytes are 8 of signature, 4 of length and 4 of
    // chunk name.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    documents.write(kSettingsFile, png);
    documents.write(kLayoutsFile, "[[{\"setID\": 2,");
    // Valid JSON of the wrong shape: an object with a member is not taken as a list.
    documents.write(kFavouritesFile, "{\"not\": \"a list\"}");
    SavedRecords r = loaded();
    EXPECT_TRUE(r.flag("enableSounds")) << "defaults took over";
    EXPECT_EQ(r.stickerSavedData.size(), 0u);
    EXPECT_EQ(r.favoriteSavedData.size(), 0u);
    EXPECT_EQ(documents.read(std::string(kSettingsFile) + ".broken"), png);
    EXPECT_EQ(documents.read(std::string(kLayoutsFile) + ".broken"), "[[{\"setID\": 2,");
    // The flags were lost with the settings file, but a file that exists, even broken, shows that
    // this is not a first start from old data.
    EXPECT_TRUE(r.savedData()["convertedStickers"]) << "lists beside a broken settings file are not translated again";
    r.save();
    EXPECT_EQ(file(kSettingsFile)["enableSounds"], true);
}

TEST_F(SavedRecordsTest, NoReadableSettingsAtAllUsesBuiltInDefaults) {
    resources.write(kDefaultsFile, "not json");
    SavedRecords r = loaded();
    EXPECT_TRUE(r.flag("enableMusic"));
    // The fallback of -1 tells the cases apart: 0 can only come from a built-in value, not from a
    // missing key.
    EXPECT_EQ(r.counter("appOpenNum", -1), 0);
}

TEST_F(SavedRecordsTest, LayoutsFileAlwaysMatchesTheRecordAcrossSlotChanges) {
    SavedRecords r = loaded();
    LayoutEntry e{2, 4, 10, 20, 1.5, 2.5, 0, 1, false};
    // Filling slot 2 first leaves slot 1 empty in front of it, and extendTo(3) adds an empty slot
    // behind. The later steps change a filled slot, add slot 4 past the end and fill the empty
    // slot 1, and the file must match the record after each save.
    r.stickerSavedData.setSlot(2, {e});
    r.stickerSavedData.extendTo(3);
    r.save();
    e.x = 99.25;
    r.stickerSavedData.setSlot(2, {e});
    r.stickerSavedData.setSlot(4, {LayoutEntry{3, 9, 10, 20, 5, 6, 45, -0.5, true}});
    r.save();
    EXPECT_EQ(file(kLayoutsFile), r.stickerSavedData.toJson());
    EXPECT_EQ(file(kLayoutsFile)[1][0], nlohmann::json::parse(R"({"setID": 2, "stickerID": 4, "w": 10, "h": 20,
        "x": 99.25, "y": 2.5, "rotation": 0.0, "scale": 1.0, "locked": false})")) << "the entry's keys as ever";
    r.stickerSavedData.setSlot(1, {LayoutEntry{2, 6, 10, 20, 7, 8, 0, 1, false}});
    r.save();
    EXPECT_EQ(file(kLayoutsFile), r.stickerSavedData.toJson());
    // Nothing in the records has changed since the last save, so an unchanged record alone is no
    // reason to skip the write: the file must also still be there.
    std::filesystem::remove(documents.file(kSettingsFile));
    r.save();
    EXPECT_TRUE(std::filesystem::exists(documents.file(kSettingsFile))) << "a file removed meanwhile is written again";
}

TEST_F(SavedRecordsTest, AnEmptyObjectReadsAsAnEmptyList) {
    // The flags are set so that conversion plays no part here.
    documents.write(kSettingsFile, R"({"convertedStickers": true, "convertedFavorite": true})");
    documents.write(kLayoutsFile, "{}");
    SavedRecords r = loaded();
    EXPECT_EQ(r.stickerSavedData.size(), 0u);
    // An empty object counts as a list without entries, so no copy is put aside, unlike an object
    // that has members.
    EXPECT_FALSE(platform->storage.exists(Directory::documents, std::string(kLayoutsFile) + ".broken"));
}

TEST_F(SavedRecordsTest, AFileThatCannotBeReadIsNeverWrittenOverAndItsSavesGoBesideIt) {
    // A link to itself cannot be opened, even by root; neither can a folder.
    std::filesystem::create_symlink(kSettingsFile, documents.file(kSettingsFile));
    // A folder under the file's name is the second kind of unreadable file, and it gets a
    // different reason in the message.
    std::filesystem::create_directory(documents.file(kLayoutsFile));
    documents.write(kFavouritesFile, R"([{"setID": 2, "stickerID": 4, "favorited": 1}])");
    SavedRecords r = loaded();
    EXPECT_TRUE(r.flag("enableSounds")) << "the game runs on from the defaults";
    EXPECT_TRUE(r.savedData()["convertedFavorite"]) << "a file was there: the lists beside it are today's";
    auto besideOf = [&](const char* name) {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the start, so this picks names that begin with
        // the file name and ".new-".
        for (const auto& e : std::filesystem::directory_iterator(documents.path()))
            if (e.path().filename().string().rfind(std::string(name) + ".new-", 0) == 0)
                found.push_back(e.path().filename().string());
        return found;
    };
    // Two saves in one run: the second must replace the first one's content under the same name,
    // so the file holds 5 and then 6.
    for (int n : {5, 6}) {
        r.setCounter("appOpenNum", n);
        r.save();
        const auto settings = besideOf(kSettingsFile);
        ASSERT_EQ(settings.size(), 1u) << "one name a run, written over by each save";
        EXPECT_EQ(nlohmann::json::parse(documents.read(settings[0]))["appOpenNum"], n);
    }
    // The link and the folder are still what they were, so the saves did not replace them.
    EXPECT_TRUE(std::filesystem::is_symlink(documents.file(kSettingsFile)));
    EXPECT_TRUE(std::filesystem::is_directory(documents.file(kLayoutsFile)));
    ASSERT_EQ(besideOf(kLayoutsFile).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(documents.file(std::string(kLayoutsFile) + ".broken")))
        << "a folder is reported as such, not kept as a copy";
    EXPECT_EQ(file(kFavouritesFile)[0]["favorited"], 1) << "the readable file is still saved";
    ASSERT_TRUE(platform->alerts.open());
    const std::string message = platform->alerts.open()->message;
    // One message box covers both files and names where each one's saves went, so they can be
    // found again.
    EXPECT_NE(message.find(besideOf(kSettingsFile)[0]), std::string::npos) << message;
    EXPECT_NE(message.find(besideOf(kLayoutsFile)[0]), std::string::npos) << message;
    EXPECT_NE(message.find("it is a directory"), std::string::npos) << message;
}

TEST_F(SavedRecordsTest, DeepNestingIsRefusedAndKeptAside) {
    // Balanced brackets, so the text is valid JSON and is refused for its depth alone. The
    // settings text below is deep and also unclosed.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    documents.write(kLayoutsFile, deep);
    documents.write(kSettingsFile, std::string(100000, '{'));
    SavedRecords r = loaded();
    EXPECT_EQ(r.stickerSavedData.size(), 0u);
    EXPECT_EQ(documents.read(std::string(kLayoutsFile) + ".broken"), deep);
    r.save();
    EXPECT_EQ(file(kLayoutsFile), nlohmann::json::array());
    EXPECT_TRUE(file(kSettingsFile).is_object());
}

TEST_F(SavedRecordsTest, EachBrokenCopyKeepsItsOwnName) {
    // Each pass breaks the settings, lets a load put them aside and saves good ones, which the
    // next pass breaks again.
    for (const char* text : {"first", "second", "third"}) {
        documents.write(kSettingsFile, text);
        loaded().save();
    }
    std::set<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(documents.path()))
        if (e.path().filename().string().rfind(std::string(kSettingsFile) + ".broken", 0) == 0)
            copies.insert(documents.read(e.path().filename().string()));
    // Comparing contents shows that no copy was overwritten. The first keeps the plain ".broken"
    // name, and later ones add something after it.
    EXPECT_EQ(copies, (std::set<std::string>{"first", "second", "third"}));
    EXPECT_EQ(documents.read(std::string(kSettingsFile) + ".broken"), "first");
}

TEST_F(SavedRecordsTest, NumbersAtTheEndsOfTheirRange) {
    // The first number is the largest signed 64-bit value, so adding 1 must stop there, not wrap
    // to a negative count. 1e300 fits no 64-bit integer.
    documents.write(kSettingsFile, R"({"appOpenNum": 9223372036854775807, "showPopupAt": 1e300,
        "convertedStickers": true, "convertedFavorite": true})");
    // Of six entries the first and last survive. The others have a set number of 1e308, a sticker
    // number out of range, an x of 1e308 and a scale of 0. 4294967300 is 2^32 + 4: cut to 32 bits
    // it would pass for sticker 4.
    documents.write(kLayoutsFile, R"([[{"setID": 2, "stickerID": 4, "x": 1, "y": 2},
        {"setID": 1e308, "stickerID": 4, "x": 1, "y": 2}, {"setID": 2, "stickerID": 4294967300, "x": 1, "y": 2},
        {"setID": 2, "stickerID": 4, "x": 1e308, "y": 2}, {"setID": 2, "stickerID": 4, "x": 1, "y": 2, "scale": 0},
        {"setID": 2, "stickerID": "6", "x": "3.5", "y": 2, "locked": true}]])");
    // 18446744073709551615 is 2^64 - 1, beyond the signed range, so that entry is dropped. The
    // second count is exactly the maximum and is kept, and one more pull leaves it unchanged.
    documents.write(kFavouritesFile, R"([{"setID": 2, "stickerID": 4, "favorited": 18446744073709551615},
        {"setID": 2, "stickerID": 6, "favorited": 9223372036854775807}])");
    SavedRecords r = loaded();
    r.addToCounter("appOpenNum", 1);
    EXPECT_EQ(r.counter("appOpenNum"), 9223372036854775807) << "held at the top";
    EXPECT_EQ(r.counter("showPopupAt", -1), -1) << "out of range reads as absent";
    r.favoriteSavedData.countPull({2, 6});
    EXPECT_EQ(r.favoriteSavedData.count({2, 6}), 9223372036854775807);
    EXPECT_FALSE(r.favoriteSavedData.contains({2, 4})) << "a count past the range is not read";
    const auto& slot = r.stickerSavedData.slot(1);
    ASSERT_EQ(slot.size(), 2u);
    // The fields missing from the file take their defaults: width, height and rotation 0, scale 1.
    EXPECT_EQ(slot[1], (LayoutEntry{2, 6, 0, 0, 3.5, 2, 0, 1, true})) << "numbers as text are numbers";
    // Dropping single entries also keeps the original file aside, since the next save would
    // otherwise lose them.
    EXPECT_TRUE(std::filesystem::exists(documents.file(std::string(kLayoutsFile) + ".broken")));
}

TEST_F(SavedRecordsTest, RepeatedFavouritesMergeIntoTheFirstAtTheHighestCount) {
    documents.write(kSettingsFile, R"({"convertedStickers": true, "convertedFavorite": true})");
    documents.write(kFavouritesFile, R"([{"setID": 2, "stickerID": 4, "favorited": 1},
        {"setID": 3, "stickerID": 9, "favorited": 2}, {"setID": 2, "stickerID": 4, "favorited": 5},
        {"setID": 2, "stickerID": 4, "favorited": 3}])");
    SavedRecords r = loaded();
    ASSERT_EQ(r.favoriteSavedData.size(), 2u);
    EXPECT_EQ(r.favoriteSavedData.entries()[0].sticker, (StickerRef{2, 4}));
    // The counts 1, 5 and 3 for the same sticker give 5, neither their sum of 9 nor the last one
    // read. The merged entry keeps the first place, ahead of sticker 9 of set 3.
    EXPECT_EQ(r.favoriteSavedData.entries()[0].favorited, 5);
    EXPECT_EQ(r.favoriteSavedData.entries()[1].sticker, (StickerRef{3, 9}));
}

}  // namespace
}  // namespace tb::testing
