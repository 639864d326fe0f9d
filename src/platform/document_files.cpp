// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/document_files.h"

#include <filesystem>
#include <system_error>

namespace tb {

namespace fs = std::filesystem;

// Works on the paths Storage gives for the documents directory and passes error codes to the
// filesystem calls, so a missing file or a failed rename shows in the return value instead of as
// an exception. Only a regular file has a size here; a folder gives nothing.
std::optional<uintmax_t> documentSize(const Storage& storage, const std::string& name) {
    std::error_code ec;
    const fs::path path = storage.pathOf(Directory::documents, name);
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

bool renameDocument(const Storage& storage, const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(storage.pathOf(Directory::documents, from), storage.pathOf(Directory::documents, to), ec);
    return !ec;
}

bool removeDocument(const Storage& storage, const std::string& name) {
    std::error_code ec;
    const fs::path path = storage.pathOf(Directory::documents, name);
    // Looks at a link itself, not its target: a dangling link is still found and removed, and a
    // link to a folder does not count as a folder.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return true;
    // A folder in its place is not the kit's to take away.
    if (fs::is_directory(status)) return false;
    return fs::remove(path, ec) && !ec;
}

}  // namespace tb
