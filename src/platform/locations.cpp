// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/locations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace tb {

namespace fs = std::filesystem;

namespace {

// Unset and empty values are ruled out before front() is called, which needs at least one
// character.
bool isAbsolute(const std::optional<std::string>& path) { return path && !path->empty() && path->front() == '/'; }

}  // namespace

EnvLookup processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        // Copied at once, since a later change to the environment may invalidate the pointer. A
        // variable set to nothing gives "", not an absent value.
        if (const char* value = std::getenv(name.c_str())) return std::string(value);
        return std::nullopt;
    };
}

std::string homeDirectory(const EnvLookup& env) {
    if (auto home = env("HOME"); isAbsolute(home)) return *home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size, and the fixed size is used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found still null, so both are checked. pw_dir points
    // into the buffer, and the returned string copies it out.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

std::string savedFilesDirectory(const EnvLookup& env) {
    if (auto data = env("XDG_DATA_HOME"); isAbsolute(data)) return *data + "/tillowby";
    const std::string home = homeDirectory(env);
    if (home.empty()) return "";
    return home + "/.local/share/tillowby";
}

bool makePrivateFolders(const std::string& dir) {
    std::string path;
    size_t start = 0;
    // For "/a/b" the pieces are "", "/a" and "/a/b". The empty one is skipped, and a start beyond
    // the size ends the loop.
    while (start <= dir.size()) {
        const size_t slash = dir.find('/', start);
        path = dir.substr(0, slash == std::string::npos ? dir.size() : slash);
        start = slash == std::string::npos ? dir.size() + 1 : slash + 1;
        if (path.empty()) continue;
        // A folder that already exists is accepted and keeps its permissions.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    std::error_code ec;
    // EEXIST also comes back for a plain file, so the final path is checked to be a folder.
    return fs::is_directory(dir, ec);
}

std::optional<std::string> installedPackBeside(const std::string& programPath) {
    if (programPath.empty()) return std::nullopt;
    const fs::path folder = fs::path(programPath).parent_path();
    const fs::path share = folder.parent_path() / "share";
    const fs::path pack = folder.filename() == "games" ? share / "games" / "tillowby" : share / "tillowby";
    if (!holdsContentPack(pack.string())) return std::nullopt;
    return pack.lexically_normal().string();
}

std::string runningProgramPath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives "", which installedPackBeside answers with nothing.
    return ec ? "" : self.string();
}

bool holdsContentPack(const std::string& dir) {
    std::ifstream in(dir + "/version.json");
    if (!in) return false;
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    // Used when the record isn't valid JSON or has no "root" text. An empty "root" is refused
    // below.
    std::string root = "tillowby";
    if (record.is_object() && record.contains("root") && record["root"].is_string())
        root = record["root"].get<std::string>();
    std::error_code ec;
    return !root.empty() && fs::is_directory(dir + "/" + root, ec);
}

TemporaryFolder::TemporaryFolder(const EnvLookup& env) {
    std::string base = "/tmp";
    if (auto tmp = env("TMPDIR"); isAbsolute(tmp)) base = *tmp;
    std::string pattern = base + "/tillowby-XXXXXX";
    // mkdtemp writes the final name over the X's in place. On failure path_ stays empty, and the
    // destructor then removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // The error code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

}  // namespace tb
