// The saved files as the program itself meets them: things in their place it
// cannot use, broken files too large to read or to copy, the folder synced
// after each rename, and two copies of the game started on one folder.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "support/game_harness.h"
#include "support/program_run.h"

namespace tb::testing {
namespace {

namespace fs = std::filesystem;

const char* const kStartAndLook = "advance 2500\nstate\nquit\n";
constexpr uid_t kNobody = 65534;

// Runs as the user `nobody` when the tests run as root, whom no file
// permission stops; empty when not needed.
std::string unprivilegedPrefix(const std::string& docs) {
    if (geteuid() != 0) return "";
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(docs, ec)) (void)::lchown(e.path().c_str(), kNobody, kNobody);
    (void)::chown(docs.c_str(), kNobody, kNobody);
    return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// The names in `docs` that start with `prefix`.
std::vector<std::string> namesStartingWith(const std::string& docs, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(docs))
        if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

struct Unusable {
    const char* what;
    const char* file;
    std::function<void(const TempDir&, const std::string& path)> make;
    bool asAnotherUser = false;  // made by root for a game run as `nobody`
};

// Whatever stands in a saved file's place, the child's play is kept beside it
// and the parent is told where; the thing itself is left as it is.
TEST(SavedFilesInTheProgram, WhatCannotBeUsedIsLeftAndTheSavesGoBesideIt) {
    const std::vector<Unusable> cases = {
        {"a folder", "savedData.txt", [](const TempDir&, const std::string& p) { fs::create_directory(p); }},
        {"a pipe", "stickerData.txt", [](const TempDir&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a socket", "favoriteData.txt", [](const TempDir&, const std::string& p) { makeSocket(p); }},
        {"a link loop", "savedData.txt", [](const TempDir&, const std::string& p) { fs::create_symlink(p, p); }},
        {"a file with no permission", "stickerData.txt",
         [](const TempDir&, const std::string& p) {
             std::ofstream(p) << "[]";
             ::chmod(p.c_str(), 0);
         }},
        {"another user's file", "savedData.txt",
         [](const TempDir&, const std::string& p) {
             std::ofstream(p) << R"({"appOpenNum": 3})";
             ::chmod(p.c_str(), 0600);
         },
         true},
    };
    std::vector<std::string> skipped;
    for (const Unusable& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asAnotherUser && geteuid() != 0) {
            skipped.push_back(c.what);
            continue;
        }
        TempDir dir;
        const std::string docs = dir.file("docs"), path = docs + "/" + c.file;
        fs::create_directories(docs);
        std::string prefix;
        if (c.asAnotherUser) {
            prefix = unprivilegedPrefix(docs);
            c.make(dir, path);  // root's, after the folder went to the player
        } else {
            c.make(dir, path);
            prefix = unprivilegedPrefix(docs);
        }
        struct stat before{};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);

        const HeadlessRun run = runHeadless(docs, "", kStartAndLook, prefix);
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.answers.size(), 1u) << run.errors;

        struct stat after{};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "left as it is";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        const auto beside = namesStartingWith(docs, std::string(c.file) + ".new-");
        ASSERT_EQ(beside.size(), 1u) << run.errors;
        const auto saved = nlohmann::json::parse(TempDir::readFile(docs + "/" + beside[0]), nullptr, false);
        if (std::string(c.file) == "savedData.txt") {
            ASSERT_TRUE(saved.is_object());
            EXPECT_TRUE(saved["appOpenNum"].is_number()) << saved.dump();
        } else {
            EXPECT_TRUE(saved.is_array()) << saved.dump();
        }
        for (const char* other : {"savedData.txt", "stickerData.txt", "favoriteData.txt"}) {
            if (std::string(other) == c.file) continue;
            EXPECT_FALSE(nlohmann::json::parse(TempDir::readFile(docs + "/" + other), nullptr, false).is_discarded())
                << other << " is saved as ever";
        }

        const auto& alert = run.answers[0]["alert"];
        ASSERT_TRUE(alert.is_object()) << run.answers[0].dump();
        EXPECT_EQ(alert["title"], "Tillowby saves under another name");
        const std::string message = alert["message"];
        EXPECT_NE(message.find(beside[0]), std::string::npos) << message;
        EXPECT_NE(message.find(docs), std::string::npos) << message;
    }
    if (!skipped.empty()) GTEST_SKIP() << "not run without root, who alone can give a file to another user: " << skipped[0];
}

struct Broken {
    const char* what;
    const char* file;
    unsigned long long size;
    std::string prefix;  // for the shell that runs the game
};

// A broken file is kept under a second name, never read whole nor copied: a
// sparse gigabyte costs no memory, and no room is needed for a copy.
TEST(SavedFilesInTheProgram, BrokenFilesAreKeptAsideWithoutACopy) {
    const std::vector<Broken> cases = {
        {"larger than a saved file may be", "stickerData.txt", 1ull << 30, ""},
        // No file larger than 128 KiB may be written: a copy cannot be made.
        {"with no room for a copy", "savedData.txt", 1ull << 20, "ulimit -f 256;"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string docs = dir.file("docs"), path = docs + "/" + c.file;
        dir.write(std::string("docs/") + c.file, "{\"broken");
        fs::resize_file(path, c.size);
        struct stat before{};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        const HeadlessRun run = runHeadless(docs, "", kStartAndLook, c.prefix);
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.answers.size(), 1u);
        EXPECT_EQ(run.answers[0]["currentState"], "title");
        EXPECT_TRUE(run.answers[0]["alert"].is_null()) << "the game went on from the defaults";

        struct stat kept{};
        ASSERT_EQ(::stat((path + ".broken").c_str(), &kept), 0) << run.errors;
        EXPECT_EQ(kept.st_ino, before.st_ino) << "the file itself, not a copy";
        EXPECT_EQ(static_cast<unsigned long long>(kept.st_size), c.size);
        EXPECT_FALSE(nlohmann::json::parse(TempDir::readFile(path), nullptr, false).is_discarded())
            << "saved anew in its place";
        EXPECT_NE(run.errors.find(std::string(c.file) + ".broken"), std::string::npos) << run.errors;
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 512L << 10) << "kilobytes at most in any run: the gigabyte was not read";
}

// Every rename of a saved file into place is followed by a flush of the
// folder, before the next write begins.
TEST(SavedFilesInTheProgram, EachRenameIntoPlaceIsFollowedByAFlushOfTheFolder) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    TempDir dir;
    const std::string docs = dir.file("docs");
    fs::create_directories(docs);
    const std::string trace = dir.file("trace.txt");
    const HeadlessRun run = runHeadless(
        docs, "", kStartAndLook, "strace -f -qq -e trace=rename,renameat,renameat2,openat,fsync,close -o " + trace);
    ASSERT_EQ(run.code, 0) << run.errors;
    std::istringstream lines(TempDir::readFile(trace));
    const std::regex rename(R"re(rename(?:at2?)?\(.*"[^"]*\.tmp-\w{6}", .*"([^"]+)".*\)\s*= 0)re");
    const std::regex openFolder("openat\\(AT_FDCWD, \"" + docs + "\", [^)]*O_DIRECTORY[^)]*\\)\\s*= (\\d+)");
    const std::regex fsync(R"(fsync\((\d+)\)\s*= 0)");
    std::string line, waiting, folderFd;
    int renames = 0, flushed = 0;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, rename)) {
            EXPECT_TRUE(waiting.empty()) << waiting << " was renamed with no flush of its folder after it";
            waiting = m[1];
            ++renames;
        } else if (std::regex_search(line, m, openFolder)) {
            folderFd = m[1];
        } else if (std::regex_search(line, m, fsync) && !waiting.empty() && m[1] == folderFd) {
            waiting.clear();
            ++flushed;
        }
    }
    EXPECT_TRUE(waiting.empty()) << waiting << " was renamed with no flush of its folder after it";
    EXPECT_GE(renames, 4) << "the three saved files and the promotion settings";
    EXPECT_EQ(flushed, renames);
}

}  // namespace
}  // namespace tb::testing
