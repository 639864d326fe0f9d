// SPDX-License-Identifier: GPL-2.0-or-later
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
#include <thread>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/folder_lock.h"
#include "support/game_harness.h"
#include "support/gl_drawing.h"
#include "support/promo_servers.h"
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
        docs, kStoreBuild, kStartAndLook,
        // The leak checker cannot work under strace.
        "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=rename,renameat,renameat2,openat,fsync,close -o " + trace);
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

// Every entry of a folder with what a change to it would change.
std::map<std::string, std::string> folderState(const std::string& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::directory_iterator(dir)) {
        struct stat info{};
        ::lstat(e.path().c_str(), &info);
        entries[e.path().filename().string()] = std::to_string(info.st_ino) + " " + std::to_string(info.st_size) +
                                                " " + std::to_string(info.st_mtim.tv_sec) + "." +
                                                std::to_string(info.st_mtim.tv_nsec);
    }
    return entries;
}

// One cow in scene 1 of folder "docs", in today's numbering.
void writeOneCow(const TempDir& dir) {
    dir.write("docs/stickerData.txt",
              R"([[{"setID": 2, "stickerID": 4, "w": 188, "h": 144, "x": 200, "y": 250, "rotation": 0, "scale": 1,
                 "locked": false}]])");
    dir.write("docs/savedData.txt", R"({"appOpenNum": 0, "showPopupAt": 0, "enableSounds": true,
        "enableMusic": true, "convertedStickers": true, "convertedFavorite": true})");
}

// Drags a finger from x0 to x1 along y 250 and lifts it: a move and a save.
std::string drag(int x0, int x1) {
    std::string script = "touch began " + std::to_string(x0) + " 250\nadvance 17\n";
    for (int i = 1; i <= 5; ++i)
        script += "touch moved " + std::to_string(x0 + (x1 - x0) * i / 5) + " 250\nadvance 17\n";
    return script + "touch ended " + std::to_string(x1) + " 250\nadvance 300\n";
}

constexpr const char* kReady = "advance 8000\nstate\n";  // scene 1 is open and takes touches by then

void expectRefused(const HeadlessRun& second, const std::string& docs) {
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.answers.empty()) << "it stopped before its script";
    EXPECT_NE(second.errors.find("Tillowby is already running with the saved files in " + docs), std::string::npos)
        << second.errors;
}

TEST(TwoCopiesInTheProgram, TheSecondOnTheSameFolderIsRefusedAndTouchesNothing) {
    TempDir dir;
    const std::string docs = dir.file("docs");
    writeOneCow(dir);
    {
        RunningProgram first(docs, "--scene 1", dir.file("first.txt"));
        ASSERT_TRUE(first.started());
        first.send(kReady);
        const auto ready = first.nextAnswer();
        ASSERT_TRUE(ready && ready->is_object()) << dir.read("first.txt");
        const auto before = folderState(docs);
        expectRefused(runHeadless(docs, "--scene 1", kStartAndLook), docs);
        EXPECT_EQ(folderState(docs), before);
        first.send("quit\n");
        EXPECT_EQ(first.finish(), 0);
    }
    const HeadlessRun after = runHeadless(docs, "", kStartAndLook);
    EXPECT_EQ(after.code, 0) << "the lock went with the first copy: " << after.errors;
    EXPECT_EQ(after.answers.size(), 1u);
}

// The first copy saves all the time while the second starts, 50 times over:
// no save of the first is lost, the second is refused every time.
TEST(TwoCopiesInTheProgram, NoSaveOfTheFirstIsLostWhileTheSecondStartsAgainAndAgain) {
    TempDir dir;
    const std::string docs = dir.file("docs");
    writeOneCow(dir);
    int cowX = 200;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunningProgram first(docs, "--scene 1", dir.file("first.txt"));
        ASSERT_TRUE(first.started());
        first.send(kReady);
        ASSERT_TRUE(first.nextAnswer()) << dir.read("first.txt");
        std::string saves;
        for (int i = 0; i < 6; ++i) saves += drag(cowX, 100) + drag(100, cowX);
        first.send(saves);  // being saved while the second starts
        expectRefused(runHeadless(docs, "--scene 1", kStartAndLook), docs);
        const int last = 200 + 2 * round;
        first.send(drag(cowX, 100) + drag(100, last) + "quit\n");
        cowX = last;
        ASSERT_EQ(first.finish(), 0) << dir.read("first.txt");
        const std::string errors = dir.read("first.txt");
        EXPECT_EQ(errors.find("Could not write"), std::string::npos) << errors;
        const auto layouts = nlohmann::json::parse(dir.read("docs/stickerData.txt"));
        ASSERT_EQ(layouts.at(0).size(), 1u);
        EXPECT_EQ(layouts[0][0]["x"], last) << "the first copy's last save";
        EXPECT_EQ(nlohmann::json::parse(dir.read("docs/savedData.txt"))["appOpenNum"], round + 1);
        EXPECT_TRUE(namesStartingWith(docs, "stickerData.txt.tmp-").empty());
    }
}

// In the window the second copy says so in a message box, and stops once the
// box is answered.
TEST(TwoCopiesInTheProgram, InTheWindowTheSecondSaysSoInAMessageBox) {
#ifdef TILLOWBY_LEAK_CHECKED
    GTEST_SKIP() << "the leak checker would blame the program for what the X libraries keep";
#endif
    if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb, xwininfo and xdotool";
    ChildProcess xvfb({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, true, "/dev/null");
    if (xvfb.firstLine().empty()) GTEST_SKIP() << "Xvfb could not start";
    const std::string display = "DISPLAY=:" + xvfb.firstLine();
    TempDir dir;
    const std::string docs = dir.file("docs");
    fs::create_directories(docs);
    const FolderLock held(docs);  // as a running copy holds it
    ASSERT_EQ(held.state(), FolderLock::State::held);
    std::pair<int, std::string> second{-1, ""};
    std::thread window([&] {
        second = runBinary("--documents " + docs + kNoPromoServer, display + " SDL_VIDEODRIVER=x11 timeout 30");
    });
    std::string box;
    for (int i = 0; i < 200 && box.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        FILE* tree = popen((display + " xwininfo -root -tree 2>/dev/null").c_str(), "r");
        char line[512];
        while (tree && fgets(line, sizeof line, tree))
            if (std::strstr(line, "\"Tillowby is already running\"")) box = std::strtok(line, " ");
        if (tree) pclose(tree);
    }
    EXPECT_FALSE(box.empty()) << "no message box";
    if (!box.empty()) std::system((display + " xdotool key --window " + box + " Return 2>/dev/null").c_str());
    window.join();
    EXPECT_EQ(second.first, 1) << second.second;
    EXPECT_NE(second.second.find("already running"), std::string::npos) << second.second;
    EXPECT_EQ(folderState(docs).size(), 1u) << "nothing but the lock file";
}

}  // namespace
}  // namespace tb::testing
