// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/document_writer.h"

#include <utility>

namespace tb {

DocumentWriter::DocumentWriter(Write write) : write_(std::move(write)), worker_([this] { work(); }) {}

DocumentWriter::~DocumentWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    worker_.join();
}

void DocumentWriter::queue(const std::string& name, std::string content, WriteDone done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({name, std::move(content), std::move(done)});
    }
    queued_.notify_one();
}

std::optional<std::string> DocumentWriter::pending(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
        if (it->name == name) return it->content;
    return std::nullopt;
}

void DocumentWriter::deliverFinished() {
    std::vector<Job> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    // Outside the lock: an answer may queue another write.
    for (Job& job : finished)
        if (job.done) job.done(job.written, job.error);
}

void DocumentWriter::finish() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return queue_.empty(); });
    }
    deliverFinished();
}

// The job stays at the front of the queue while it is written, so reads
// still see its content until the file holds it.
void DocumentWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with everything written
        const std::string name = queue_.front().name, content = queue_.front().content;
        lock.unlock();
        int error = 0;
        const bool written = write_(name, content, error);
        lock.lock();
        Job job = std::move(queue_.front());
        queue_.pop_front();
        job.written = written;
        job.error = written ? 0 : error;
        job.content.clear();
        finished_.push_back(std::move(job));
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace tb
