// The documents directory's crash-safe writes and kept-aside copies, against
// links and leftovers an earlier run or someone else left there.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

namespace fs = std::filesystem;

// Checks Storage on real temporary directories by planting links, folders and leftover files,
// calling it, and then looking at what is on disk. The first test covers replacing a document, the
// second how reading reports each kind of failure, and the third how keepAside picks a free name
// for a copy. Where a link is planted, its target lies in a second directory, and that file's
// unchanged text proves that nothing was written through the link.
TEST(Storage, AWriteNeverFollowsALeftoverLinkAndClearsLeftovers) {
    TempDir documents, elsewhere;
    elsewhere.write("precious.txt", "keep me");
    fs::create_symlink(elsewhere.file("precious.txt"), documents.file("savedData.txt.tmp"));
    documents.write("savedData.txt.tmp-abc123", "half a save");
    documents.write("savedData.txt.tmpfile", "not ours");
    Storage storage(documents.path(), elsewhere.path());
    ASSERT_TRUE(storage.writeDocument("savedData.txt", "{}"));
    EXPECT_EQ(elsewhere.read("precious.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(documents.file("savedData.txt")));
    EXPECT_EQ(documents.read("savedData.txt"), "{}");
    // symlink_status looks at the link itself; a plain exists would follow it and answer for the
    // target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(documents.file("savedData.txt.tmp"))));
    EXPECT_FALSE(fs::exists(documents.file("savedData.txt.tmp-abc123")));
    EXPECT_TRUE(fs::exists(documents.file("savedData.txt.tmpfile")));
    int files = 0;
    // The two entries are savedData.txt and savedData.txt.tmpfile, which lacks the dash after .tmp
    // and so does not count as a leftover.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(documents.path())) ++files;
    EXPECT_EQ(files, 2) << "the write left nothing beside its file";
}

TEST(Storage, ReadingTellsAbsentFromUnreadableFromAFolder) {
    TempDir documents;
    Storage storage(documents.path(), documents.path());
    // A link to itself is there but cannot be resolved, so it must be told apart from a missing
    // file.
    fs::create_symlink("loop", documents.file("loop"));
    fs::create_directory(documents.file("folder"));
    documents.write("file", "text");
    EXPECT_EQ(storage.readFile(Directory::documents, "none").status, FileRead::Status::absent);
    EXPECT_EQ(storage.readFile(Directory::documents, "loop").status, FileRead::Status::unreadable);
    EXPECT_EQ(storage.readFile(Directory::documents, "folder").status, FileRead::Status::notAFile);
    EXPECT_EQ(storage.readFile(Directory::documents, "file").text, "text");
    EXPECT_FALSE(storage.read(Directory::documents, "loop"));
}

TEST(Storage, KeptCopiesNeverReplaceEarlierOnesNorFollowLinks) {
    TempDir documents, elsewhere;
    elsewhere.write("precious.txt", "keep me");
    Storage storage(documents.path(), documents.path());
    EXPECT_EQ(storage.keepAside("a.txt", "one"), "a.txt.broken");
    const auto second = storage.keepAside("a.txt", "two");
    const auto third = storage.keepAside("a.txt", "three");
    ASSERT_TRUE(second && third);
    EXPECT_NE(*second, *third);
    EXPECT_EQ(documents.read("a.txt.broken"), "one");
    EXPECT_EQ(documents.read(*second), "two");
    EXPECT_EQ(documents.read(*third), "three");
    // The first-choice name is now taken by a link, so the copy has to go under another name
    // rather than into the link's target.
    fs::create_symlink(elsewhere.file("precious.txt"), documents.file("b.txt.broken"));
    const auto copy = storage.keepAside("b.txt", "broken");
    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, "b.txt.broken");
    EXPECT_EQ(elsewhere.read("precious.txt"), "keep me");
}

}  // namespace
}  // namespace tb::testing
