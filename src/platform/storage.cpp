// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace tb {

namespace fs = std::filesystem;

namespace {

// The aside file of a write is NAME + kAsideMark + six random characters.
constexpr const char* kAsideMark = ".tmp-";
// Used both for the X characters mkostemp replaces, of which it needs six at the end, and for the
// length isLeftoverOf expects.
constexpr size_t kAsideRandom = 6;

// A write may take only part of the content, so this goes on from where it stopped. An interrupted
// call is tried again; any other failure ends it with errno still telling why.
bool writeAll(int fd, const std::string& content) {
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// A leftover of an interrupted write of `name`: today's "NAME.tmp-XXXXXX"
// or the "NAME.tmp" of earlier versions.
bool isLeftoverOf(const std::string& file, const std::string& name) {
    if (file == name + ".tmp") return true;
    const std::string prefix = name + kAsideMark;
    // The exact length keeps other files out: for "a", "a.tmp-Xy12Zw" matches but
    // "a.tmp-Xy12Zw.bak" does not.
    return file.size() == prefix.size() + kAsideRandom && file.compare(0, prefix.size(), prefix) == 0;
}

// A leftover this old belongs to no write in progress: a write takes seconds
// at most, however busy the disk.
constexpr std::time_t kLeftoverAge = 5 * 60;

// lstat takes a link's own age, not its target's. A file that cannot be looked at counts as young
// and so is kept.
bool olderThan(const fs::path& file, std::time_t age) {
    struct stat info{};
    return ::lstat(file.c_str(), &info) == 0 && info.st_mtime < std::time(nullptr) - age;
}

// Flushes the folder's own entries, so a rename into it lasts as its file does.
bool syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // EINVAL: a file system that has nothing to flush for a folder.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // close may change errno, and saveDocument reports the one fsync left.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// Local time to the second, so two calls within a second give the same text; firstFreeName adds
// numbers for that case.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

Storage::Storage(std::string documentsDir, std::string resourcesDir, bool documentsLocked)
    : documents_(std::move(documentsDir)), resources_(std::move(resourcesDir)), documentsLocked_(documentsLocked) {
    std::error_code ec;
    fs::create_directories(documents_, ec);
}

Storage::~Storage() = default;

void Storage::removeLeftoversOf(const std::string& name) const {
    {
        std::lock_guard lock(cleanedMutex_);
        // insert tells whether the name is new, so the folder is searched once per name for this
        // Storage. The lock is let go before the search, which may be slow.
        if (!cleaned_.insert(name).second) return;
    }
    const fs::path target(pathOf(Directory::documents, name));
    const std::string file = target.filename().string();
    std::error_code ec;
    // Gathered first and removed after the loop, so the folder does not change while it is being
    // walked.
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        // A link is removed as a link; what it points at is never touched.
        if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
        if (!isLeftoverOf(it->path().filename().string(), file)) continue;
        // Without the folder's lock a young one may be another copy's write in progress.
        if (documentsLocked_ || olderThan(it->path(), kLeftoverAge)) leftovers.push_back(it->path());
    }
    for (const auto& p : leftovers) fs::remove(p, ec);
}

std::string Storage::pathOf(Directory dir, const std::string& name) const {
    const std::string& base = dir == Directory::documents ? documents_ : resources_;
    std::string rel = name;
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    return base + "/" + rel;
}

bool Storage::exists(Directory dir, const std::string& name) const {
    // A queued document counts as there even before its first write has reached the disk.
    if (dir == Directory::documents && writer_ && writer_->pending(name)) return true;
    std::error_code ec;
    return fs::is_regular_file(pathOf(dir, name), ec);
}

FileRead Storage::readFile(Directory dir, const std::string& name) const {
    FileRead result;
    if (dir == Directory::documents && writer_) {
        // The file on disk may still hold the older content while a write is queued, so the queue
        // is asked first.
        if (auto queued = writer_->pending(name)) {
            result.status = FileRead::Status::ok;
            result.text = std::move(*queued);
            return result;
        }
    }
    const std::string path = pathOf(dir, name);
    auto notAFile = [&](const struct stat& info) {
        result.status = FileRead::Status::notAFile;
        result.reason = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
        return result;
    };
    auto unreadable = [&](const std::string& reason) {
        result.status = FileRead::Status::unreadable;
        result.reason = reason;
        // Drops what was read before the failure, so no caller gets part of a file.
        result.text.clear();
        return result;
    };
    // Only documents have a limit; resource files may be of any size.
    const size_t limit = dir == Directory::documents ? kMaxDocumentBytes : SIZE_MAX;
    auto tooLarge = [&] {
        result.tooLarge = true;
        return unreadable("it is larger than " + std::to_string(limit >> 20) + " MiB");
    };
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOTDIR means a folder in the path is really a file, so nothing can exist below it. Both
        // cases leave the status at absent.
        if (errno == ENOENT || errno == ENOTDIR) return result;
        return unreadable(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return notAFile(info);
    if (static_cast<unsigned long long>(info.st_size) > limit) return tooLarge();
    // Never waits on a pipe put in the file's place since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return unreadable(std::strerror(errno));
    // The path may have come to name another file since stat, so type and size are taken again
    // from the descriptor that is actually read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notAFile(info);
    }
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return tooLarge();
    }
    result.text.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return unreadable(std::strerror(error));
        }
        if (n == 0) break;
        if (result.text.size() + static_cast<size_t>(n) > limit) {  // grew since it was measured
            ::close(fd);
            return tooLarge();
        }
        result.text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = FileRead::Status::ok;
    return result;
}

std::optional<std::string> Storage::read(Directory dir, const std::string& name) const {
    FileRead r = readFile(dir, name);
    if (!r.ok()) return std::nullopt;
    return std::move(r.text);
}

bool Storage::writeDocument(const std::string& name, const std::string& content) const {
    removeLeftoversOf(name);
    const std::string target = pathOf(Directory::documents, name);
    std::string aside = target + kAsideMark + std::string(kAsideRandom, 'X');
    // mkstemp opens a name of its own with O_CREAT | O_EXCL: never a link.
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file readable by its owner alone, hence the fchmod. The data must be on
    // disk before the rename, or a crash could leave the document's name on a file with missing
    // content.
    const bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, content) && ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed || std::rename(aside.c_str(), target.c_str()) != 0) {
        // unlink may change errno, which has to go on naming the first failure.
        const int error = errno;
        ::unlink(aside.c_str());
        errno = error;
        return false;
    }
    // The new content is already in place here; false now means only that the rename may not
    // outlast a power cut.
    return syncFolder(fs::path(target).parent_path().string());
}

void Storage::saveDocument(const std::string& name, std::string content, WriteDone done) {
    if (writer_) {
        writer_->queue(name, std::move(content), std::move(done));
        return;
    }
    // Without this, a failure that sets no errno would be reported with the error of some earlier
    // call.
    errno = 0;
    const bool written = writeDocument(name, content);
    const int error = errno;
    // errno can be set after a success too, as by the EINVAL that syncFolder accepts, so success
    // always reports 0.
    if (done) done(written, written ? 0 : error);
}

void Storage::writeInBackground() {
    if (writer_) return;
    // errno belongs to each thread, so the writer's thread passes its value on through `error`.
    // The callback uses this object's paths, mutex and set; writer_ is declared last and so
    // destroyed first, while those still exist.
    writer_ = std::make_unique<DocumentWriter>([this](const std::string& name, const std::string& content, int& error) {
        errno = 0;
        const bool written = writeDocument(name, content);
        error = errno;
        return written;
    });
}

void Storage::deliverFinishedWrites() {
    if (writer_) writer_->deliverFinished();
}

void Storage::finishWrites() {
    if (writer_) writer_->finish();
}

std::optional<std::string> Storage::firstFreeName(const std::string& base, bool stampedOnly,
                                                 const std::function<int(const std::string&)>& take) const {
    const std::string stamped = base + "-" + timeStamp();
    // `take` answers 0 to settle on a name, EEXIST to try the next, and anything else to give up.
    // With S for the stamp, the names run BASE, BASE-S, BASE-S-2 and so on to BASE-S-99.
    for (int attempt = stampedOnly ? 1 : 0; attempt < 100; ++attempt) {
        std::string name = attempt == 0 ? base : attempt == 1 ? stamped : stamped + "-" + std::to_string(attempt);
        const int error = take(pathOf(Directory::documents, name));
        if (error == 0) return name;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> Storage::keepAside(const std::string& name) const {
    const std::string path = pathOf(Directory::documents, name);
    // Shared by all attempts: once linking has failed for a reason other than a taken name, the
    // later names go straight to the rename.
    bool secondNames = true;
    auto kept = firstFreeName(name + ".broken", false, [&](const std::string& copy) {
        if (secondNames) {
            // linkat fails when the name exists, so checking and taking it are one step and no
            // earlier copy is replaced. With flags 0 a link is kept as the link itself.
            if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), 0) == 0) return 0;
            if (errno == EEXIST) return EEXIST;
            secondNames = false;  // not on this file system, or not for this file
        }
        // A plain rename would replace an earlier copy; with RENAME_NOREPLACE a taken name gives
        // EEXIST, and the search goes on.
        return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    });
    if (kept) syncFolder(fs::path(path).parent_path().string());
    return kept;
}

std::string Storage::newNameFor(const std::string& name) const {
    const std::string base = name + ".new";
    auto free = firstFreeName(base, true, [](const std::string& path) {
        struct stat info{};
        // lstat also finds a link that points nowhere, so such a name counts as taken. Nothing is
        // created here: the name is free only as of this look.
        if (::lstat(path.c_str(), &info) == 0) return EEXIST;
        return errno == ENOENT ? 0 : errno;
    });
    // Every name taken: the stamped one is one of ours, written over.
    return free.value_or(base + "-" + timeStamp());
}

}  // namespace tb
