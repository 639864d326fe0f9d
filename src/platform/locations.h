// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the program's files are on a Linux desktop: the saved files by the
// XDG base directory rules, the content pack beside the installed program,
// and a throwaway documents folder for headless runs.
#include <functional>
#include <optional>
#include <string>

namespace tb {

// Reads one environment variable; nothing when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
EnvLookup processEnvironment();

// The home folder: $HOME when it is an absolute path, else the password
// database's entry for the user; "" when neither gives one.
std::string homeDirectory(const EnvLookup& env);

// $XDG_DATA_HOME/tillowby when XDG_DATA_HOME is an absolute path (a relative
// one is ignored, as the XDG rules say), else HOME/.local/share/tillowby;
// "" when there is no home either.
std::string savedFilesDirectory(const EnvLookup& env);

// Makes `dir` and any missing folders above it readable by the user alone
// (0700), as the XDG rules ask for the folders they name; false on failure.
bool makePrivateFolders(const std::string& dir);

// The pack of an installed program, when a pack is there: PREFIX/share/tillowby
// for a program in PREFIX/bin, PREFIX/share/games/tillowby for one in
// PREFIX/games (the layout of Debian's games).
std::optional<std::string> installedPackBeside(const std::string& programPath);
// The running program's own file, from /proc/self/exe.
std::string runningProgramPath();

// Whether `dir` holds a content pack: its build record and the pack's root
// folder that the record names.
bool holdsContentPack(const std::string& dir);

// A fresh private folder under $TMPDIR (or /tmp), removed with everything in
// it when the object goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const EnvLookup& env);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }  // "" when none could be made

private:
    std::string path_;
};

}  // namespace tb
