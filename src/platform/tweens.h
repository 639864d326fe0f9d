// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Tweens of an object's x, y, xScale, yScale, rotation, alpha and mask
// rotation. Start values are taken when the delay has passed; the final frame
// sets the target exactly and then runs the completion. Tweens on a destroyed
// object end silently, without their completion.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/display.h"
#include "platform/easing.h"

namespace tb {

using TweenId = uint64_t;

struct TweenTo {
    std::optional<double> x = {}, y = {}, xScale = {}, yScale = {}, rotation = {}, alpha = {}, maskRotation = {};
};

class Tweens {
public:
    // Starts a tween now (the clock is the platform's); returns its handle.
    TweenId to(const Obj& target, const TweenTo& values, double timeMs, Easing easing = Easing::linear,
               std::function<void()> onComplete = nullptr, double delayMs = 0);
    void cancel(TweenId id);                 // no completion runs
    void cancelAll(const Obj& target);       // every tween on the object
    bool isRunning(TweenId id) const;
    // Where the running tweens on the object are taking it: for each value
    // one of them moves, the target of the last one started.
    TweenTo heading(const Obj& target) const;
    size_t count() const { return tweens_.size(); }
    // The objects running tweens still move (a tween on a destroyed object
    // is over, though it leaves the list only at the next step).
    std::vector<Obj> targets() const;

    // Advances every tween to time now; runs completions of those that end.
    void step(double nowMs);
    void setClock(double nowMs) { now_ = nowMs; }
    // Told of every object a tween is started on, when it is started,
    // unless that tween only fades the object out.
    void setStartObserver(std::function<void(const Obj&)> observer) { startObserver_ = std::move(observer); }

private:
    struct Channel {
        double* (*field)(DisplayObject&);
        double target;
        double start = 0;
    };
    struct Tween {
        TweenId id;
        std::weak_ptr<DisplayObject> target;
        std::vector<Channel> channels;
        double startMs, timeMs;
        Easing easing;
        std::function<void()> onComplete;
        bool started = false;
        bool cancelled = false;
    };
    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
    double now_ = 0;
    std::function<void(const Obj&)> startObserver_;
};

}  // namespace tb
