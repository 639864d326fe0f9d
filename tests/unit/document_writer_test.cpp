// SPDX-License-Identifier: GPL-2.0-or-later
// Documents written on a thread of their own: the game's thread never waits
// for the disk, reads see what was queued, and every answer comes back in
// order on the thread that asked.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "platform/document_writer.h"
#include "platform/storage.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// A disk that holds every write until the test lets it go.
struct HeldDisk {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::vector<std::string> written;  // "name=content", in the order they reached the disk

    bool write(const std::string& name, const std::string& content, int& error) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open; });
        written.push_back(name + "=" + content);
        if (name == "full") {
            error = ENOSPC;
            return false;
        }
        return true;
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(DocumentWriter, QueuesWithoutWaitingAndAnswersInOrderOnlyWhenAsked) {
    HeldDisk disk;
    std::vector<std::string> answers;
    {
        DocumentWriter writer([&](const std::string& n, const std::string& c, int& e) { return disk.write(n, c, e); });
        auto answer = [&](const std::string& what) {
            return [&answers, what](bool written, int error) {
                answers.push_back(what + (written ? " written" : " failed " + std::to_string(error)));
            };
        };
        // The disk holds every write, so these return only because nothing waits for it.
        writer.queue("a", "1", answer("a1"));
        writer.queue("full", "x", answer("full"));
        writer.queue("a", "2", answer("a2"));
        EXPECT_EQ(writer.pending("a"), "2") << "a read sees the last content queued";
        EXPECT_EQ(writer.pending("full"), "x");
        EXPECT_FALSE(writer.pending("b"));
        writer.deliverFinished();
        EXPECT_TRUE(answers.empty());

        disk.release();
        writer.finish();
        EXPECT_FALSE(writer.pending("a"));
        EXPECT_EQ(disk.written, (std::vector<std::string>{"a=1", "full=x", "a=2"}));
        EXPECT_EQ(answers, (std::vector<std::string>{"a1 written", "full failed " + std::to_string(ENOSPC), "a2 written"}));

        // Queued and not yet written when the writer goes: written all the same.
        writer.queue("last", "3", answer("last"));
    }
    EXPECT_EQ(disk.written.back(), "last=3");
    EXPECT_EQ(answers.size(), 3u) << "an answer left at the end is dropped, not run";
}

TEST(DocumentWriter, AnAnswerMayQueueTheNextWrite) {
    HeldDisk disk;
    disk.release();
    DocumentWriter writer([&](const std::string& n, const std::string& c, int& e) { return disk.write(n, c, e); });
    writer.queue("a", "1", [&](bool, int) { writer.queue("a", "2", nullptr); });
    writer.finish();
    writer.finish();
    EXPECT_EQ(disk.written, (std::vector<std::string>{"a=1", "a=2"}));
}

TEST(Storage, BackgroundSavesAreReadBackAtOnceAndReportTheirErrors) {
    TempDir documents;
    Storage storage(documents.path(), documents.path());
    storage.writeInBackground();
    std::vector<std::string> answers;
    auto answer = [&](const std::string& what) {
        return [&answers, what](bool written, int error) {
            answers.push_back(what + (written ? " written" : " failed " + std::to_string(error)));
        };
    };
    storage.saveDocument("savedData.txt", "{\"a\":1}", answer("saved"));
    storage.saveDocument("no/such/folder.txt", "lost", answer("folder"));
    EXPECT_TRUE(storage.exists(Directory::documents, "savedData.txt"));
    EXPECT_EQ(storage.readFile(Directory::documents, "savedData.txt").text, "{\"a\":1}");
    EXPECT_TRUE(answers.empty()) << "answers wait for the owner's thread to ask";
    storage.finishWrites();
    EXPECT_EQ(answers, (std::vector<std::string>{"saved written", "folder failed " + std::to_string(ENOENT)}));
    EXPECT_EQ(documents.read("savedData.txt"), "{\"a\":1}");
    EXPECT_FALSE(storage.exists(Directory::documents, "no/such/folder.txt"));
}

TEST(Storage, WithoutBackgroundWritesASaveIsOnDiskAndAnsweredBeforeItReturns) {
    TempDir documents;
    Storage storage(documents.path(), documents.path());
    bool answered = false;
    storage.saveDocument("a.txt", "now", [&](bool written, int) { answered = written; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(documents.read("a.txt"), "now");
}

}  // namespace
}  // namespace tb::testing
