// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/tweens.h"

#include <algorithm>

namespace tb {

namespace {

// Moves numeric fields of display objects over time. to() turns each value given into a channel, a
// field function paired with its target, and queues the tween; step() reads the start values,
// writes the eased ones through the field functions and drops finished or cancelled tweens.
// heading() recognises a channel by comparing its field function. The clock must be current before
// to() is called, since start times are counted from it.
double* fieldX(DisplayObject& o) { return &o.x; }
double* fieldY(DisplayObject& o) { return &o.y; }
double* fieldXScale(DisplayObject& o) { return &o.xScale; }
double* fieldYScale(DisplayObject& o) { return &o.yScale; }
double* fieldRotation(DisplayObject& o) { return &o.rotation; }
double* fieldAlpha(DisplayObject& o) { return &o.alpha; }
// Gives an object without a mask a default one, so even reading the start value through this
// changes the object.
double* fieldMaskRotation(DisplayObject& o) {
    if (!o.mask) o.mask = Mask{};
    return &o.mask->rotation;
}

}  // namespace

TweenId Tweens::to(const Obj& target, const TweenTo& v, double timeMs, Easing easing,
                   std::function<void()> onComplete, double delayMs) {
    Tween t{nextId_++, target, {}, now_ + delayMs, timeMs, easing, std::move(onComplete)};
    auto add = [&](const std::optional<double>& value, double* (*field)(DisplayObject&)) {
        if (value) t.channels.push_back({field, *value});
    };
    add(v.x, fieldX);
    add(v.y, fieldY);
    add(v.xScale, fieldXScale);
    add(v.yScale, fieldYScale);
    add(v.rotation, fieldRotation);
    add(v.alpha, fieldAlpha);
    add(v.maskRotation, fieldMaskRotation);
    // A lone alpha target of 0 skips the observer; alpha 0 together with x makes two channels and
    // is reported.
    const bool onlyFadesOut = v.alpha && *v.alpha <= 0 && t.channels.size() == 1;
    tweens_.push_back(std::move(t));
    const TweenId id = tweens_.back().id;
    // The observer may start tweens of its own.
    if (startObserver_ && target && !onlyFadesOut) startObserver_(target);
    return id;
}

void Tweens::cancel(TweenId id) {
    for (auto& t : tweens_)
        if (t.id == id) t.cancelled = true;
}

void Tweens::cancelAll(const Obj& target) {
    for (auto& t : tweens_)
        if (t.target.lock() == target) t.cancelled = true;
}

bool Tweens::isRunning(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id && !t.cancelled; });
}

// Tweens still waiting out their delay count too; the list is in start order, so later targets
// overwrite earlier ones.
TweenTo Tweens::heading(const Obj& target) const {
    TweenTo out;
    std::pair<double* (*)(DisplayObject&), std::optional<double>*> fields[] = {
        {fieldX, &out.x},           {fieldY, &out.y},         {fieldXScale, &out.xScale}, {fieldYScale, &out.yScale},
        {fieldRotation, &out.rotation}, {fieldAlpha, &out.alpha}, {fieldMaskRotation, &out.maskRotation}};
    for (const auto& t : tweens_) {
        if (t.cancelled || t.target.lock() != target) continue;
        for (const auto& c : t.channels)
            for (auto& [field, value] : fields)
                if (c.field == field) *value = c.target;
    }
    return out;
}

// An object with two live tweens is listed twice.
std::vector<Obj> Tweens::targets() const {
    std::vector<Obj> out;
    for (const auto& t : tweens_) {
        if (t.cancelled) continue;
        if (Obj obj = t.target.lock(); obj && !obj->isDestroyed()) out.push_back(std::move(obj));
    }
    return out;
}

void Tweens::step(double nowMs) {
    now_ = nowMs;
    // Completions may start new tweens; those wait for the next step.
    const size_t existing = tweens_.size();
    // Run after the loop and the erase: a completion that calls to() may reallocate tweens_, which
    // would leave t dangling.
    std::vector<std::function<void()>> completions;
    for (size_t i = 0; i < existing; ++i) {
        Tween& t = tweens_[i];
        if (t.cancelled) continue;
        Obj obj = t.target.lock();
        if (!obj || obj->isDestroyed()) {
            t.cancelled = true;
            continue;
        }
        if (nowMs < t.startMs) continue;
        if (!t.started) {
            for (auto& c : t.channels) c.start = *c.field(*obj);
            t.started = true;
        }
        // Counted from the planned start, not the first step: with start 1200 and time 400, a step
        // at 1300 gives elapsed 100, and one at 1600 or later writes the target itself. A time of
        // 0 is done at once, without calling ease().
        const double elapsed = nowMs - t.startMs;
        const bool done = elapsed >= t.timeMs;
        for (auto& c : t.channels)
            *c.field(*obj) = done ? c.target : ease(t.easing, elapsed, c.start, c.target - c.start, t.timeMs);
        if (done) {
            t.cancelled = true;
            if (t.onComplete) completions.push_back(std::move(t.onComplete));
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.cancelled; }),
                  tweens_.end());
    for (auto& done : completions) done();
}

}  // namespace tb
