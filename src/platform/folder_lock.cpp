// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tb {

// Opens or creates the lock file, then tries an exclusive flock without waiting. The open
// descriptor is the hold on the folder: it is kept only on success, and closed in the destructor.
FolderLock::FolderLock(const std::string& dir) : path_(dir + "/" + kFileName) {
    // Read-only is enough for flock; never through a link someone left there.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::held;
            return;
        }
        // A signal may interrupt the call, which says nothing about the lock, so it is tried
        // again.
        if (errno != EINTR) break;
    }
    // errno is read before close, which may overwrite it.
    state_ = errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
    reason_ = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tb
