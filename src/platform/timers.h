// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One-shot and repeating timers on the platform clock. A timer fires in the
// first frame whose time has reached its due time; a 0 ms timer fires in the
// next frame, never in the frame that created it.
#include <cstdint>
#include <functional>
#include <vector>

namespace tb {

using TimerId = uint64_t;

class Timers {
public:
    TimerId after(double delayMs, std::function<void()> fn);
    // Repeats `count` times (0: for ever), `delayMs` apart.
    TimerId every(double delayMs, int count, std::function<void()> fn);
    void cancel(TimerId id);
    bool isPending(TimerId id) const;

    void setClock(double nowMs) { now_ = nowMs; }
    void fireDue(double nowMs);

private:
    struct Timer {
        TimerId id;
        double dueMs, delayMs;
        int remaining;  // 0: for ever
        std::function<void()> fn;
        uint64_t frameCreated;
        bool cancelled = false;
    };
    std::vector<Timer> timers_;
    TimerId nextId_ = 1;
    double now_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace tb
