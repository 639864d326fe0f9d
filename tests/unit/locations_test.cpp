// SPDX-License-Identifier: GPL-2.0-or-later
// Where saved files and the content pack are looked for.
#include "platform/locations.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Checks where the save folder, the installed content pack and temporary folders end up. The
// environment is handed over as a lookup function built on a map, so no case has to change the
// process's own variables. A name absent from the map gives nullopt, which keeps an unset variable
// apart from one set to empty text. The other tests build real folders under a TempDir and then
// look at the disk.
EnvLookup fakeEnvironment(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

std::string passwordDatabaseHome() {
    // Either the entry or its home field may be null, and both cases give empty text.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(SavedFilesDirectory, FollowsTheXdgRules) {
    // Expected wherever neither variable holds an absolute path: a HOME of "kid" is passed over
    // just like an empty or missing one.
    const std::string fromDatabase = passwordDatabaseHome() + "/.local/share/tillowby";
    struct Case {
        std::map<std::string, std::string> env;
        std::string expected;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/kid"}}, "/data/tillowby"},
        {{{"HOME", "/home/kid"}}, "/home/kid/.local/share/tillowby"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/kid"}}, "/home/kid/.local/share/tillowby"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/kid"}}, "/home/kid/.local/share/tillowby"},
        {{{"XDG_DATA_HOME", "./data"}}, fromDatabase},
        {{}, fromDatabase},
        {{{"HOME", ""}}, fromDatabase},
        {{{"HOME", "kid"}}, fromDatabase},
    };
    for (const auto& c : cases) {
        std::string described;
        for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
        EXPECT_EQ(savedFilesDirectory(fakeEnvironment(c.env)), c.expected) << described;
    }
}

TEST(ContentPack, IsFoundBesideTheInstalledProgramOnlyWhenItIsWhole) {
    TempDir dir;
    const std::string program = dir.file("prefix/bin/tillowby");
    EXPECT_FALSE(installedPackBeside(program));
    dir.write("prefix/share/tillowby/version.json", R"({"root": "farm"})");
    EXPECT_FALSE(installedPackBeside(program)) << "the record names a root folder that is not there";
    std::filesystem::create_directories(dir.file("prefix/share/tillowby/farm"));
    // From prefix/bin the pack is found in prefix/share/tillowby, now that the record and the
    // folder it names both exist.
    EXPECT_EQ(installedPackBeside(program), dir.file("prefix/share/tillowby"));
    EXPECT_FALSE(installedPackBeside(""));
    dir.write("usr/share/games/tillowby/version.json", R"({"root": "pack"})");
    std::filesystem::create_directories(dir.file("usr/share/games/tillowby/pack"));
    // A program in usr/games has its pack under usr/share/games instead.
    EXPECT_EQ(installedPackBeside(dir.file("usr/games/tillowby")), dir.file("usr/share/games/tillowby"));

    dir.write("unreadable/version.json", "{not json");
    std::filesystem::create_directories(dir.file("unreadable/tillowby"));
    EXPECT_TRUE(holdsContentPack(dir.file("unreadable"))) << "an unreadable record falls back to the usual root";
}

TEST(SavedFilesDirectory, MissingFoldersAreMadeForTheUserAlone) {
    TempDir dir;
    const std::string saved = dir.file("data/nested/tillowby");
    ASSERT_TRUE(makePrivateFolders(saved));
    for (const std::string& made : {dir.file("data"), dir.file("data/nested"), saved}) {
        const auto perms = std::filesystem::status(made).permissions();
        // The mask drops the set-id and sticky bits, so only the rwx bits are compared, and they
        // must be exactly 0700.
        EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all) << made;
    }
    EXPECT_TRUE(makePrivateFolders(saved)) << "folders that are there already are fine";
    // A plain file stands where a parent folder is needed, so nothing can be made below it.
    dir.write("file", "x");
    EXPECT_FALSE(makePrivateFolders(dir.file("file/tillowby")));
}

TEST(TemporaryFolder, IsFreshAndGoesWithEverythingInIt) {
    TempDir dir;
    std::string made;
    {
        TemporaryFolder first(fakeEnvironment({{"TMPDIR", dir.path()}}));
        TemporaryFolder second(fakeEnvironment({{"TMPDIR", dir.path()}}));
        made = first.path();
        ASSERT_FALSE(made.empty());
        // Searching backwards from position 0 can match only at the start, so 0 means the new
        // folder lies under TMPDIR.
        EXPECT_EQ(made.rfind(dir.path() + "/", 0), 0u);
        EXPECT_NE(made, second.path());
        std::filesystem::create_directories(made + "/inner");
        // The harness writes relative to its own folder, so that prefix and the slash are cut off.
        dir.write(made.substr(dir.path().size() + 1) + "/inner/savedData.txt", "{}");
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace tb::testing
