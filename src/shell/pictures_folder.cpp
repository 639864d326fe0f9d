// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/pictures_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>

namespace tb {

namespace {

// "$HOME/Pictures" or "/abs/path", quotes removed; "" for anything else.
std::string expandUserDir(std::string value, const std::string& home) {
    // The quotes come off only as a pair, so a lone quote mark stays in front and the value is
    // refused by the last check.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0 && !home.empty()) {
        const std::string rest = value.substr(5);
        // With home "/home/u", "$HOME/Pictures" leaves "/Pictures" and gives "/home/u/Pictures",
        // while "$HOMES/x" leaves "S/x" and is refused, since that names another variable.
        if (rest.empty() || rest[0] == '/') return home + rest;
        return "";
    }
    // A value beginning with "$HOME" also ends here when home is empty, and is refused because it
    // starts with "$".
    return !value.empty() && value[0] == '/' ? value : "";
}

// The first line that sets the key decides, even if its value expands to "". A file that can't be
// opened yields no lines and so "" as well.
std::string fromUserDirsFile(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The npos test has to come first: compare() throws when its start lies beyond the end of
        // the line, as it would for a blank one.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        return expandUserDir(line.substr(start + key.size()), home);
    }
    return "";
}

// A file system without hard links: FAT, the browser's files in memory (EMLINK).
bool noHardLinks(int error) { return error == EPERM || error == EMLINK || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

// Tries the environment, then the user-dirs file, then "Pictures" under home, and returns "" when
// none gives a path. The folder is not checked for existence.
std::string picturesDirectory(const EnvLookup& env) {
    const std::string home = homeDirectory(env);
    if (auto value = env("XDG_PICTURES_DIR"); value && !value->empty() && (*value)[0] == '/') return *value;
    std::string config = home.empty() ? "" : home + "/.config";
    // A relative XDG_CONFIG_HOME is passed over and leaves the default under home in place.
    if (auto c = env("XDG_CONFIG_HOME"); c && !c->empty() && (*c)[0] == '/') config = *c;
    if (!config.empty())
        if (std::string dir = fromUserDirsFile(config + "/user-dirs.dirs", home); !dir.empty()) return dir;
    return home.empty() ? "" : home + "/Pictures";
}

// Tries "stem.png", "stem 2.png", "stem 3.png" and so on. The answer holds just for the moment of
// asking, so keepPicture still has to claim the name.
std::string freePictureName(const std::string& folder, const std::string& stem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string name = folder + "/" + stem + (n == 1 ? "" : " " + std::to_string(n)) + ".png";
        // symlink_status looks at the link itself, so a dangling link counts as taken. A status
        // that can't be read counts as absent, which ends the loop and leaves the failure to
        // whoever uses the name.
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
}

// Returns the path the picture was kept under, or "" on failure. The scratch file lies in the
// target folder because link() and rename() can't cross file systems.
std::string keepPicture(const std::string& folder, const std::string& stem,
                        const std::function<bool(const std::string& path)>& write) {
    // Written under a name of its own, then linked in: link() never replaces a file.
    const std::string scratch = folder + "/.tillowby-picture-" + std::to_string(::getpid()) + ".png";
    if (!write(scratch)) {
        ::unlink(scratch.c_str());
        return "";
    }
    std::string kept;
    for (int attempt = 0; attempt < 100 && kept.empty(); ++attempt) {
        const std::string name = freePictureName(folder, stem);
        if (::link(scratch.c_str(), name.c_str()) == 0) {
            kept = name;
        } else if (errno == EEXIST) {
            // Another program took the name after it was looked up, so the next attempt searches
            // again.
            continue;
        } else if (noHardLinks(errno)) {
            // The name reserved by making it, so no other file is replaced
            // when the picture is moved over it.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) break;
            ::close(fd);
            // The rename replaces the empty file just made and uses up the scratch name, so the
            // unlink at the end then finds nothing. If it fails, the empty file is removed.
            if (::rename(scratch.c_str(), name.c_str()) == 0) kept = name;
            else ::unlink(name.c_str());
            break;
        } else {
            break;
        }
    }
    ::unlink(scratch.c_str());
    return kept;
}

}  // namespace tb
