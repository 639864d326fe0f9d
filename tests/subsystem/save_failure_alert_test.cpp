// SPDX-License-Identifier: GPL-2.0-or-later
// A save that cannot be written tells the parent, once, why.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/headless_backend.h"
#include "save/saved_records.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

TEST(SaveFailure, IsToldOnceInAMessageBoxWithTheReason) {
    TempDir dir, resources;
    HeadlessBackend backend{512, 384};
    Platform platform(backend, PlatformConfig{dir.file("docs"), resources.path(), {}, 1});
    platform.diagnostics.setEnabled(false);
    SavedRecords records(platform);
    records.save();
    ASSERT_FALSE(platform.alerts.open()) << "a save that works says nothing";

    // The documents folder is gone and a file stands in its place.
    std::filesystem::remove_all(dir.file("docs"));
    dir.write("docs", "not a folder");
    records.savedData["appOpenNum"] = 2;
    records.save();
    ASSERT_TRUE(platform.alerts.open());
    EXPECT_NE(platform.alerts.open()->message.find("could not be kept"), std::string::npos);
    EXPECT_NE(platform.alerts.open()->message.find("Not a directory"), std::string::npos)
        << platform.alerts.open()->message;
    EXPECT_TRUE(platform.alerts.answer(1));

    records.savedData["appOpenNum"] = 3;
    records.save();
    EXPECT_FALSE(platform.alerts.open()) << "told once a run";
}

TEST(SaveFailure, WaitsForAnOpenMessageBoxInsteadOfReplacingIt) {
    TempDir dir, resources;
    HeadlessBackend backend{512, 384};
    Platform platform(backend, PlatformConfig{dir.file("docs"), resources.path(), {}, 1});
    platform.diagnostics.setEnabled(false);
    SavedRecords records(platform);
    std::filesystem::remove_all(dir.file("docs"));
    dir.write("docs", "not a folder");
    int answered = 0;
    platform.alerts.show("Rate", "Rate the game?", {"Yes", "No"}, [&](int b) { answered = b; });
    records.save();
    EXPECT_EQ(platform.alerts.open()->title, "Rate");
    EXPECT_TRUE(platform.alerts.answer(2));
    EXPECT_EQ(answered, 2);
    records.savedData["appOpenNum"] = 4;
    records.save();
    ASSERT_TRUE(platform.alerts.open());
    EXPECT_EQ(platform.alerts.open()->title, "Tillowby could not save");
}

// The backends report every closing of their box, with a button or without
// (Escape, its close button, a box that could not be shown): each ends the
// alert, so the save failure waiting behind it shows.
TEST(SaveFailure, ShowsAfterAnAlertClosedAnyWay) {
    const struct {
        int closedWith, heard;
    } cases[] = {{2, 2}, {0, 0}, {-1, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closedWith);
        TempDir dir, resources;
        HeadlessBackend backend{512, 384};
        Platform platform(backend, PlatformConfig{dir.file("docs"), resources.path(), {}, 1});
        platform.diagnostics.setEnabled(false);
        SavedRecords records(platform);
        int heard = -9;
        platform.alerts.show("Rate", "Rate the game?", {"No", "Yes"}, [&](int b) { heard = b; });
        platform.alerts.closed(c.closedWith);
        EXPECT_EQ(heard, c.heard);
        EXPECT_FALSE(platform.alerts.open());
        std::filesystem::remove_all(dir.file("docs"));
        dir.write("docs", "not a folder");
        records.save();
        ASSERT_TRUE(platform.alerts.open());
        EXPECT_EQ(platform.alerts.open()->title, "Tillowby could not save");
    }
}

// In the window saves are written on a thread of their own: the parent is
// told once the failed write's answer is back, in a later logic step.
TEST(SaveFailure, WrittenInTheBackgroundIsToldWhenItsAnswerComes) {
    TempDir dir, resources;
    HeadlessBackend backend{512, 384};
    Platform platform(backend, PlatformConfig{dir.file("docs"), resources.path(), {}, 1});
    platform.diagnostics.setEnabled(false);
    platform.storage.writeInBackground();
    SavedRecords records(platform);
    std::filesystem::remove_all(dir.file("docs"));
    dir.write("docs", "not a folder");
    records.save();
    EXPECT_FALSE(platform.alerts.open()) << "the save returned before its write";
    platform.storage.finishWrites();
    ASSERT_TRUE(platform.alerts.open());
    EXPECT_NE(platform.alerts.open()->message.find("Not a directory"), std::string::npos)
        << platform.alerts.open()->message;
    EXPECT_TRUE(platform.alerts.answer(1));

    // Failed, so not taken as written: the same records are written again.
    std::filesystem::remove(dir.file("docs"));
    std::filesystem::create_directory(dir.file("docs"));
    records.save();
    platform.storage.finishWrites();
    EXPECT_TRUE(std::filesystem::exists(dir.file("docs/savedData.txt")));
}

}  // namespace
}  // namespace tb::testing
