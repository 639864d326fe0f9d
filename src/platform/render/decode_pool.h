// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Worker threads that decode picture files ahead of their first drawing.
// Only the thread that owns the pool calls it; the workers touch no renderer
// and report nothing themselves: errors travel with the decoded picture.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/textures.h"

namespace tb {

class DecodePool {
public:
    // `workers` threads, each decoding with `upload`; with none, take()
    // decodes every picture on the owner's thread.
    DecodePool(int workers, PictureUpload upload);
    // Stops the workers after the pictures they are decoding and joins them.
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // Queues a file, read already; nothing happens for a file queued already.
    void request(const std::string& file, std::string bytes);
    // Queues a file that a worker reads itself, for files nothing changes
    // meanwhile (the content pack's): the caller's thread does no reading.
    void requestUnread(const std::string& file);
    // Drops a file no worker has started on; false when one has (or it is
    // not held), and it stays to be taken.
    bool cancel(const std::string& file);
    // Whether a file was requested and not yet taken.
    bool holds(const std::string& file) const;
    // Every file requested and not yet taken.
    std::vector<std::string> files() const;
    // The decoded picture of a requested file, waiting for a worker that is
    // decoding it; one no worker has started is decoded here, now.
    DecodedPicture take(const std::string& file);
    // A picture decoded already, in the order they finished; none when no
    // worker has finished one.
    std::optional<std::pair<std::string, DecodedPicture>> takeFinished();

    // A pool size that leaves the machine a core for the game's own thread
    // (none where the build has no threads).
    static int defaultWorkers();

private:
    enum class State { queued, decoding, done };
    struct Job {
        State state = State::queued;
        std::string bytes;  // the file's, until decoded
        bool read = true;   // false: read from the file when decoded
        DecodedPicture picture;
    };
    void work();
    void queue(const std::string& file, std::string bytes, bool read);
    DecodedPicture decode(const std::string& file, const std::string& bytes, bool read) const;

    const PictureUpload upload_;
    mutable std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::unordered_map<std::string, Job> jobs_;
    std::deque<std::string> queue_;  // files not started, oldest first
    std::deque<std::string> done_;   // files decoded, oldest first
    // The pixels of the pictures in `done_`. Past kMostWaitingBytes the
    // workers wait for them to be taken: decoding runs ahead of the uploads
    // of a loading slice of a few hundred pictures, and those waiting would
    // pile up beside the textures already made.
    static constexpr size_t kMostWaitingBytes = 2 * 1024 * 1024;
    size_t doneBytes_ = 0;
    static size_t bytesOf(const DecodedPicture& picture);
    void taken(const DecodedPicture& picture);  // with the lock held
    bool stopping_ = false;
    int sleeping_ = 0;  // workers waiting for a file to be queued
    std::vector<std::thread> workers_;
};

}  // namespace tb
