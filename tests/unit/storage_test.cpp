// SPDX-License-Identifier: GPL-2.0-or-later
// The documents directory's crash-safe writes and kept-aside copies, against
// links and leftovers an earlier run or someone else left there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/storage.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

namespace fs = std::filesystem;

// With documentsLocked true the age of a leftover doesn't matter: the bare .tmp name and the .tmp-
// one with a suffix both go, though they were made a moment ago. The match stops at the dash, so
// savedData.txt.tmpfile stays.
TEST(Storage, AWriteNeverFollowsALeftoverLinkAndClearsLeftovers) {
    TempDir documents, elsewhere;
    elsewhere.write("precious.txt", "keep me");
    // Writing through this name would overwrite precious.txt, and renaming it into place would
    // leave savedData.txt itself a link. The checks below rule out both.
    fs::create_symlink(elsewhere.file("precious.txt"), documents.file("savedData.txt.tmp"));
    documents.write("savedData.txt.tmp-abc123", "half a save");
    documents.write("savedData.txt.tmpfile", "not ours");
    Storage storage(documents.path(), elsewhere.path(), /*documentsLocked=*/true);
    ASSERT_TRUE(storage.writeDocument("savedData.txt", "{}"));
    EXPECT_EQ(elsewhere.read("precious.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(documents.file("savedData.txt")));
    EXPECT_EQ(documents.read("savedData.txt"), "{}");
    // symlink_status looks at the link itself. Plain exists would follow it, and would call a
    // dangling link absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(documents.file("savedData.txt.tmp"))));
    EXPECT_FALSE(fs::exists(documents.file("savedData.txt.tmp-abc123")));
    EXPECT_TRUE(fs::exists(documents.file("savedData.txt.tmpfile")));
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(documents.path())) ++files;
    // The two are savedData.txt and savedData.txt.tmpfile.
    EXPECT_EQ(files, 2) << "the write left nothing beside its file";
}

// Without the folder's lock a fresh leftover may be another copy's write in
// progress; only an old one is cleared.
TEST(Storage, UnlockedWritesClearOnlyOldLeftovers) {
    TempDir documents;
    documents.write("savedData.txt.tmp-young1", "another copy writing");
    documents.write("savedData.txt.tmp-old123", "left by a crash");
    // The two leftovers differ in modification time, so age has to be what decides: ten minutes
    // counts as old, a moment ago doesn't.
    fs::last_write_time(documents.file("savedData.txt.tmp-old123"),
                        fs::file_time_type::clock::now() - std::chrono::minutes(10));
    Storage storage(documents.path(), documents.path());
    ASSERT_TRUE(storage.writeDocument("savedData.txt", "{}"));
    EXPECT_TRUE(fs::exists(documents.file("savedData.txt.tmp-young1")));
    EXPECT_FALSE(fs::exists(documents.file("savedData.txt.tmp-old123")));
}

TEST(Storage, ReadingTellsAbsentFromUnreadableFromAFolder) {
    TempDir documents;
    Storage storage(documents.path(), documents.path());
    // The target is relative, so the link points at itself. The name is there but can't be
    // resolved, which has to come out as unreadable and not as absent.
    fs::create_symlink("loop", documents.file("loop"));
    fs::create_directory(documents.file("folder"));
    // A plain blocking open of a pipe for reading waits for a writer, and none ever comes here, so
    // a read that didn't check the kind of file first would hang the test.
    ASSERT_EQ(::mkfifo(documents.file("pipe").c_str(), 0644), 0);
    documents.write("file", "text");
    // Larger than a saved file may be, and sparse: reading it would cost a gigabyte.
    { std::ofstream(documents.file("huge")) << "{"; }
    // The stream above is a temporary in its own block, closed before the length is set. 1 << 30
    // bytes is 64 times the 16 MiB named in the reason.
    fs::resize_file(documents.file("huge"), 1ull << 30);
    EXPECT_EQ(storage.readFile(Directory::documents, "none").status, FileRead::Status::absent);
    EXPECT_EQ(storage.readFile(Directory::documents, "loop").status, FileRead::Status::unreadable);
    EXPECT_EQ(storage.readFile(Directory::documents, "folder").status, FileRead::Status::notAFile);
    EXPECT_EQ(storage.readFile(Directory::documents, "pipe").status, FileRead::Status::notAFile);
    EXPECT_EQ(storage.readFile(Directory::documents, "file").text, "text");
    EXPECT_FALSE(storage.read(Directory::documents, "loop"));
    const FileRead huge = storage.readFile(Directory::documents, "huge");
    EXPECT_EQ(huge.status, FileRead::Status::unreadable);
    // The looping link has the same status, so this flag is what tells a file over the limit from
    // one that can't be opened.
    EXPECT_TRUE(huge.tooLarge);
    EXPECT_TRUE(huge.text.empty());
    EXPECT_NE(huge.reason.find("16 MiB"), std::string::npos) << huge.reason;
}

// The broken file itself is kept, under a second name: never read, never
// copied, and in place until a write replaces it.
TEST(Storage, KeptCopiesAreTheFileItselfAndNeverReplaceEarlierOnes) {
    TempDir documents, elsewhere;
    elsewhere.write("precious.txt", "keep me");
    Storage storage(documents.path(), documents.path());
    EXPECT_FALSE(storage.keepAside("a.txt")) << "nothing to keep";
    documents.write("a.txt", "one");
    EXPECT_EQ(storage.keepAside("a.txt"), "a.txt.broken");
    // equivalent asks whether both names lead to one file, so a copy with the same bytes would
    // fail here.
    EXPECT_TRUE(fs::equivalent(documents.file("a.txt"), documents.file("a.txt.broken")));
    std::vector<std::string> kept;
    for (const char* text : {"two", "three"}) {
        // Both names now share one file, so the write has to put a new file under a.txt. Writing
        // in place would change the kept "one" as well, which the read of a.txt.broken below would
        // show.
        ASSERT_TRUE(storage.writeDocument("a.txt", text));
        const auto name = storage.keepAside("a.txt");
        ASSERT_TRUE(name);
        kept.push_back(*name);
    }
    EXPECT_NE(kept[0], kept[1]);
    // The plain .broken name is taken by "one", so later copies get a dash and a suffix. rfind
    // from position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(kept[0].rfind("a.txt.broken-", 0), 0u) << kept[0];
    EXPECT_EQ(documents.read("a.txt.broken"), "one");
    EXPECT_EQ(documents.read(kept[0]), "two");
    EXPECT_EQ(documents.read(kept[1]), "three");
    // The plain name is occupied by a link this time, and it has to count as taken just as a file
    // does.
    fs::create_symlink(elsewhere.file("precious.txt"), documents.file("b.txt.broken"));
    documents.write("b.txt", "broken");
    const auto copy = storage.keepAside("b.txt");
    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, "b.txt.broken");
    EXPECT_EQ(elsewhere.read("precious.txt"), "keep me");
}

TEST(Storage, NewNamesBesideADocumentAreFreeAndStamped) {
    TempDir documents;
    Storage storage(documents.path(), documents.path());
    const std::string first = storage.newNameFor("a.txt");
    EXPECT_EQ(first.rfind("a.txt.new-", 0), 0u) << first;
    // Asking for a name doesn't reserve it as far as this test relies on: the file is written
    // here, so the second call has to avoid a name really in use.
    documents.write(first, "taken");
    const std::string second = storage.newNameFor("a.txt");
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(documents.file(second)));
}

}  // namespace
}  // namespace tb::testing
