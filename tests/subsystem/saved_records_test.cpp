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
    EXPECT_EQ(r.stickerSavedData, nlohmann::json::array());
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
    EXPECT_EQ(r.stickerSavedData[0][0]["stickerID"], 4);
    EXPECT_EQ(r.stickerSavedData[0][0]["x"], 10);
    EXPECT_EQ(r.stickerSavedData[0][1]["stickerID"], 40) << "a position the old list lacks stays";
    EXPECT_EQ(r.stickerSavedData[2][0]["stickerID"], 88);
    EXPECT_EQ(r.favoriteSavedData[0]["stickerID"], 6);
    EXPECT_EQ(r.favoriteSavedData[0]["favorited"], 3);
    r.save();

    SavedRecords again = loaded();
    EXPECT_EQ(again.stickerSavedData[0][0]["stickerID"], 4) << "a second start leaves it";
    EXPECT_EQ(again.favoriteSavedData[0]["stickerID"], 6);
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
    EXPECT_EQ(r.stickerSavedData, nlohmann::json::array());
    EXPECT_EQ(r.favoriteSavedData, nlohmann::json::array());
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
    r.stickerSavedData = nlohmann::json::parse(R"([[], [{"setID": 2, "stickerID": 4, "x": 1.5}], []])");
    r.save();
    r.stickerSavedData[1][0]["x"] = 99.25;
    r.layoutSlotChanged(1);
    r.stickerSavedData.push_back(nlohmann::json::array({{{"setID", 3}, {"stickerID", 9}}}));
    r.save();
    EXPECT_EQ(file(kLayoutsFile), r.stickerSavedData);
    r.stickerSavedData[0] = nlohmann::json::array({{{"setID", 2}, {"stickerID", 6}}});
    r.layoutSlotChanged(0);
    r.save();
    EXPECT_EQ(file(kLayoutsFile), r.stickerSavedData);
    std::filesystem::remove(documents.file(kSettingsFile));
    r.save();
    EXPECT_TRUE(std::filesystem::exists(documents.file(kSettingsFile))) << "a file removed meanwhile is written again";
}

TEST_F(SavedRecordsTest, AnEmptyObjectReadsAsAnEmptyList) {
    documents.write(kSettingsFile, R"({"convertedStickers": true, "convertedFavorite": true})");
    documents.write(kLayoutsFile, "{}");
    SavedRecords r = loaded();
    EXPECT_EQ(r.stickerSavedData, nlohmann::json::array());
    EXPECT_FALSE(platform->storage.exists(Directory::documents, std::string(kLayoutsFile) + ".broken"));
}

}  // namespace
}  // namespace tb::testing
