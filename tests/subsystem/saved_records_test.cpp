// The saved records on the headless platform with a small fixture pack:
// first run, migration, numbers stored as text, unknown keys, broken files.
#include <fstream>
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "save/saved_records.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

const char* const kDefaults =
    R"({"appOpenNum": 0, "showPopupAt": 0, "enableMusic": true, "enableSounds": true, "enablePromo": true,
        "enableScale": true, "enableRotate": true, "enableGameRotate": true})";

struct SavedRecordsTest : ::testing::Test {
    TempDir documents, resources;
    HeadlessBackend backend{512, 384};
    std::unique_ptr<Platform> platform;
    StickerCatalogue old;

    void SetUp() override {
        resources.write(kDefaultsFile, kDefaults);
        PlatformConfig config{documents.path(), resources.path(), {}, 1};
        platform = std::make_unique<Platform>(backend, config);
        platform->diagnostics.setEnabled(false);
        std::ifstream in(std::string(TILLOWBY_FIXTURES) + "/catalogue/stickerDetailsOld.json");
        std::string error;
        old = *StickerCatalogue::fromJson(nlohmann::json::parse(in), error);
    }
    SavedRecords loaded() {
        SavedRecords r(*platform);
        r.load(old);
        return r;
    }
    nlohmann::json file(const char* name) { return nlohmann::json::parse(documents.read(name)); }
};

TEST_F(SavedRecordsTest, FirstRunTakesTheDefaultsAndMarksBothListsConverted) {
    SavedRecords r = loaded();
    EXPECT_EQ(r.counter("appOpenNum"), 0);
    EXPECT_TRUE(r.flag("enableMusic"));
    EXPECT_TRUE(r.savedData["convertedStickers"]);
    EXPECT_TRUE(r.savedData["convertedFavorite"]);
    EXPECT_EQ(r.stickerSavedData.size(), 0u);
    EXPECT_FALSE(platform->storage.exists(Directory::documents, kSettingsFile)) << "load writes nothing";
    r.save();
    EXPECT_EQ(file(kSettingsFile)["enableSounds"], true);
    EXPECT_EQ(file(kLayoutsFile), nlohmann::json::array());
    EXPECT_EQ(file(kFavouritesFile), nlohmann::json::array());
}

TEST_F(SavedRecordsTest, OldNumberingIsTranslatedOnceAndUnknownPositionsKept) {
    documents.write(kSettingsFile, R"({"appOpenNum": 4, "showPopupAt": 0})");
    documents.write(kLayoutsFile,
                    R"([[{"setID": 2, "stickerID": 1, "x": 10}, {"setID": 2, "stickerID": 40}], [], [{"setID": 3, "stickerID": 1}]])");
    documents.write(kFavouritesFile, R"([{"setID": 2, "stickerID": 2, "favorited": 3}])");
    SavedRecords r = loaded();
    EXPECT_EQ(r.stickerSavedData.slot(1)[0].stickerID, 4);
    EXPECT_EQ(r.stickerSavedData.slot(1)[0].x, 10);
    EXPECT_EQ(r.stickerSavedData.slot(1)[1].stickerID, 40) << "a position the old list lacks stays";
    EXPECT_EQ(r.stickerSavedData.slot(3)[0].stickerID, 88);
    EXPECT_EQ(r.favoriteSavedData.entries()[0].sticker, (StickerRef{2, 6}));
    EXPECT_EQ(r.favoriteSavedData.entries()[0].favorited, 3);
    r.save();

    SavedRecords again = loaded();
    EXPECT_EQ(again.stickerSavedData.slot(1)[0].stickerID, 4) << "a second start leaves it";
    EXPECT_EQ(again.favoriteSavedData.entries()[0].sticker.stickerID, 6);
}

TEST_F(SavedRecordsTest, CountersStoredAsTextAndUnknownKeysSurvive) {
    documents.write(kSettingsFile, R"({"appOpenNum": "7", "showPopupAt": "0", "futureKey": {"a": [1, 2]}})");
    SavedRecords r = loaded();
    EXPECT_EQ(r.counter("appOpenNum"), 7);
    r.setCounter("appOpenNum", r.counter("appOpenNum") + 1);
    r.save();
    EXPECT_EQ(file(kSettingsFile)["appOpenNum"], 8);
    EXPECT_EQ(file(kSettingsFile)["futureKey"], nlohmann::json::parse(R"({"a": [1, 2]})"));
}

TEST_F(SavedRecordsTest, WrongTypesReadAsOffOrTheFallback) {
    documents.write(kSettingsFile, R"({"appOpenNum": {"x": 1}, "enableSounds": "yes", "enableMusic": 1})");
    SavedRecords r = loaded();
    EXPECT_EQ(r.counter("appOpenNum", 0), 0);
    EXPECT_FALSE(r.flag("enableSounds"));
    EXPECT_FALSE(r.flag("enableMusic"));
}

TEST_F(SavedRecordsTest, BrokenFilesAreKeptAsideAndTheGameGoesOn) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    documents.write(kSettingsFile, png);
    documents.write(kLayoutsFile, "[[{\"setID\": 2,");
    documents.write(kFavouritesFile, "{\"not\": \"a list\"}");
    SavedRecords r = loaded();
    EXPECT_TRUE(r.flag("enableSounds")) << "defaults took over";
    EXPECT_EQ(r.stickerSavedData.size(), 0u);
    EXPECT_EQ(r.favoriteSavedData.size(), 0u);
    EXPECT_EQ(documents.read(std::string(kSettingsFile) + ".broken"), png);
    EXPECT_EQ(documents.read(std::string(kLayoutsFile) + ".broken"), "[[{\"setID\": 2,");
    EXPECT_TRUE(r.savedData["convertedStickers"]) << "lists beside a broken settings file are not translated again";
    r.save();
    EXPECT_EQ(file(kSettingsFile)["enableSounds"], true);
}

TEST_F(SavedRecordsTest, NoReadableSettingsAtAllUsesBuiltInDefaults) {
    resources.write(kDefaultsFile, "not json");
    SavedRecords r = loaded();
    EXPECT_TRUE(r.flag("enableMusic"));
    EXPECT_EQ(r.counter("appOpenNum", -1), 0);
}

TEST_F(SavedRecordsTest, LayoutsFileAlwaysMatchesTheRecordAcrossSlotChanges) {
    SavedRecords r = loaded();
    LayoutEntry e{2, 4, 10, 20, 1.5, 2.5, 0, 1, false};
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
    std::filesystem::remove(documents.file(kSettingsFile));
    r.save();
    EXPECT_TRUE(std::filesystem::exists(documents.file(kSettingsFile))) << "a file removed meanwhile is written again";
}

TEST_F(SavedRecordsTest, AnEmptyObjectReadsAsAnEmptyList) {
    documents.write(kSettingsFile, R"({"convertedStickers": true, "convertedFavorite": true})");
    documents.write(kLayoutsFile, "{}");
    SavedRecords r = loaded();
    EXPECT_EQ(r.stickerSavedData.size(), 0u);
    EXPECT_FALSE(platform->storage.exists(Directory::documents, std::string(kLayoutsFile) + ".broken"));
}

}  // namespace
}  // namespace tb::testing
