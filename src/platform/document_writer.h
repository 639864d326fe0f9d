// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A thread of its own that writes documents in the order they were queued,
// so a slow flush to disk (hundreds of milliseconds while the disk is busy)
// never holds up a frame. What is queued is what a read sees, until written.
// Only the thread that owns the writer calls it; the answers of finished
// writes come back through deliverFinished, on that thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tb {

// Whether a write went through, and the errno that stopped it when not.
using WriteDone = std::function<void(bool written, int error)>;

class DocumentWriter {
public:
    // `write` puts one document on disk; false with `error` set when it could not.
    using Write = std::function<bool(const std::string& name, const std::string& content, int& error)>;
    explicit DocumentWriter(Write write);
    // Writes what is still queued, then stops; answers not delivered are dropped.
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // Queues a document's new content; `done` (may be empty) runs in the
    // deliverFinished after it was written or failed.
    void queue(const std::string& name, std::string content, WriteDone done);
    // The last content queued for a document and not yet written.
    std::optional<std::string> pending(const std::string& name) const;
    // Runs the answers of the writes finished since the last call, in order.
    void deliverFinished();
    // Waits until every queued write is done, then delivers their answers.
    void finish();

private:
    struct Job {
        std::string name, content;
        WriteDone done;
        bool written = false;
        int error = 0;
    };
    void work();

    const Write write_;
    mutable std::mutex mutex_;
    std::condition_variable queued_, idle_;
    std::deque<Job> queue_;     // not yet written, oldest first; the front is the one being written
    std::vector<Job> finished_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tb
