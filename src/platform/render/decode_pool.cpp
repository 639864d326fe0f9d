// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/decode_pool.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/worker_threads.h"

namespace tb {

DecodePool::DecodePool(int workers, PictureUpload upload) : upload_(upload) {
    // SDL_image sets its decoders up on first use, which is not safe from two
    // threads at once: done here, before any worker runs.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] {
            work();
            // SDL keeps a thread's error text in storage of that thread, which
            // only its own threads free at their end.
            SDL_TLSCleanup();
        });
}

DecodePool::~DecodePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : workers_) t.join();
}

int DecodePool::defaultWorkers() {
    if (!kWorkerThreads) return 0;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 2);
}

void DecodePool::request(const std::string& file, std::string bytes) { queue(file, std::move(bytes), true); }

void DecodePool::requestUnread(const std::string& file) { queue(file, {}, false); }

void DecodePool::queue(const std::string& file, std::string bytes, bool read) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        const auto [it, added] = jobs_.try_emplace(file);
        if (!added) return;
        it->second.bytes = std::move(bytes);
        it->second.read = read;
        queue_.push_back(file);
        // A worker still awake takes it in its turn and wakes the others as
        // the queue grows, so a loading slice that makes a hundred pictures
        // wakes a worker once, not a hundred times (each wake may hand the
        // worker this thread's processor).
        wake = sleeping_ == static_cast<int>(workers_.size());
    }
    if (wake) queued_.notify_one();
}

DecodedPicture DecodePool::decode(const std::string& file, const std::string& bytes, bool read) const {
    return read ? decodePicture(file, bytes, upload_) : decodePicture(file, upload_);
}

bool DecodePool::cancel(const std::string& file) {
    std::lock_guard lock(mutex_);
    const auto it = jobs_.find(file);
    if (it == jobs_.end() || it->second.state != State::queued) return false;
    jobs_.erase(it);
    queue_.erase(std::find(queue_.begin(), queue_.end(), file));
    return true;
}

bool DecodePool::holds(const std::string& file) const {
    std::lock_guard lock(mutex_);
    return jobs_.contains(file);
}

std::vector<std::string> DecodePool::files() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(jobs_.size());
    for (const auto& [file, job] : jobs_) out.push_back(file);
    return out;
}

DecodedPicture DecodePool::take(const std::string& file) {
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(file);
    if (it == jobs_.end() || it->second.state == State::queued) {
        // Not started: decoding it here is sooner than waiting for a worker.
        if (it == jobs_.end()) {
            lock.unlock();
            return decodePicture(file, upload_);
        }
        const std::string bytes = std::move(it->second.bytes);
        const bool read = it->second.read;
        jobs_.erase(it);
        queue_.erase(std::find(queue_.begin(), queue_.end(), file));
        lock.unlock();
        return decode(file, bytes, read);
    }
    finished_.wait(lock, [&] {
        it = jobs_.find(file);
        return it->second.state == State::done;
    });
    DecodedPicture picture = std::move(it->second.picture);
    jobs_.erase(it);
    done_.erase(std::find(done_.begin(), done_.end(), file));
    taken(picture);
    return picture;
}

size_t DecodePool::bytesOf(const DecodedPicture& picture) {
    const SDL_Surface* pixels = picture.storage ? picture.storage.get() : picture.held.get();
    return pixels ? static_cast<size_t>(pixels->h) * pixels->pitch : 0;
}

void DecodePool::taken(const DecodedPicture& picture) {
    const bool full = doneBytes_ >= kMostWaitingBytes;
    doneBytes_ -= std::min(doneBytes_, bytesOf(picture));
    if (full && doneBytes_ < kMostWaitingBytes) queued_.notify_all();
}

std::optional<std::pair<std::string, DecodedPicture>> DecodePool::takeFinished() {
    std::lock_guard lock(mutex_);
    if (done_.empty()) return std::nullopt;
    std::string file = std::move(done_.front());
    done_.pop_front();
    auto it = jobs_.find(file);
    DecodedPicture picture = std::move(it->second.picture);
    jobs_.erase(it);
    taken(picture);
    return std::make_pair(std::move(file), std::move(picture));
}

void DecodePool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++sleeping_;
        queued_.wait(lock, [&] { return stopping_ || (!queue_.empty() && doneBytes_ < kMostWaitingBytes); });
        --sleeping_;
        if (stopping_) return;
        const std::string file = std::move(queue_.front());
        queue_.pop_front();
        if (!queue_.empty() && sleeping_ > 0) queued_.notify_one();
        Job& started = jobs_[file];
        started.state = State::decoding;
        const std::string bytes = std::move(started.bytes);
        const bool read = started.read;
        lock.unlock();
        DecodedPicture picture = decode(file, bytes, read);
        lock.lock();
        // The job stays while it is decoding: only a finished one is taken.
        Job& job = jobs_[file];
        doneBytes_ += bytesOf(picture);
        job.picture = std::move(picture);
        job.state = State::done;
        done_.push_back(file);
        finished_.notify_all();
    }
}

}  // namespace tb
