// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/timers.h"

#include <algorithm>

namespace tb {

// Keeps timers in one list and runs the due ones each frame. cancel only marks a timer; fireDue
// erases marked ones after its callbacks have run. Callbacks may therefore add or cancel timers
// while fireDue works through its own list of ids.
TimerId Timers::after(double delayMs, std::function<void()> fn) { return every(delayMs, 1, std::move(fn)); }

TimerId Timers::every(double delayMs, int count, std::function<void()> fn) {
    timers_.push_back({nextId_++, now_ + delayMs, delayMs, count, std::move(fn), frame_});
    return timers_.back().id;
}

void Timers::cancel(TimerId id) {
    for (auto& t : timers_)
        if (t.id == id) t.cancelled = true;
}

bool Timers::isPending(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id && !t.cancelled; });
}

void Timers::fireDue(double nowMs) {
    now_ = nowMs;
    ++frame_;
    // Due timers in due order; those created while firing wait for a later frame.
    std::vector<TimerId> due;
    for (const auto& t : timers_)
        if (!t.cancelled && t.dueMs <= nowMs && t.frameCreated < frame_) due.push_back(t.id);
    std::stable_sort(due.begin(), due.end(), [&](TimerId a, TimerId b) {
        auto find = [&](TimerId id) {
            return std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; })->dueMs;
        };
        return find(a) < find(b);
    });
    for (TimerId id : due) {
        // Looked up afresh, since an earlier callback may have cancelled this timer or moved the
        // list's storage.
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
        if (it == timers_.end() || it->cancelled) continue;
        std::function<void()> fn = it->fn;  // the vector may grow while it runs
        if (it->remaining == 1) {
            // Marked before the call, so isPending is already false inside the last callback.
            it->cancelled = true;
        } else {
            if (it->remaining > 1) --it->remaining;
            // Counts from the due time, not from now, so repeats do not drift: due at 10 with a
            // delay of 10, a frame at 35 makes it due at 20, and it fires again next frame.
            it->dueMs += std::max(it->delayMs, 1.0);
        }
        fn();
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
                  timers_.end());
}

}  // namespace tb
