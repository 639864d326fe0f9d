// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One copy of the game at a time on a documents folder: an exclusive flock
// on a lock file in the folder, held while the object lives. The system lets
// go of it when the process ends, however it ends, so a crash never leaves
// the folder locked.
#include <string>

namespace tb {

class FolderLock {
public:
    enum class State {
        held,           // this process holds the folder
        heldElsewhere,  // another running process holds it
        unavailable,    // no lock could be taken (see reason)
    };
    static constexpr const char* kFileName = "tillowby.lock";

    // Takes the lock of `dir` (which must exist) without waiting.
    explicit FolderLock(const std::string& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }  // one line, when unavailable

private:
    int fd_ = -1;
    State state_ = State::unavailable;
    std::string path_, reason_;
};

}  // namespace tb
