// SPDX-License-Identifier: GPL-2.0-or-later
// Timers, tweens and frame listeners on a hand-driven clock.
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/events.h"
#include "platform/timers.h"
#include "platform/tweens.h"

namespace tb {
namespace {

// Steps timers, tweens and events through time by hand, so no result depends on how fast the test
// runs. Callbacks are registered first, then fireDue, step or runFrame is given a time in
// milliseconds and runs what is due; named events instead reach their listeners through post.
// Callbacks leave their mark in local logs and counters, which the tests compare after each step.
TEST(Timers, ZeroDelayRunsNextFrameAndTimersMadeWhileFiringWait) {
    Timers timers;
    std::vector<int> fired;
    timers.after(0, [&] {
        fired.push_back(1);
        // Without the wait, a callback that sets itself up again with no delay could keep one
        // fireDue call going for ever.
        timers.after(0, [&] { fired.push_back(2); });
    });
    EXPECT_TRUE(fired.empty());
    timers.fireDue(16);
    EXPECT_EQ(fired, std::vector<int>{1});
    timers.fireDue(33);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST(Timers, DueOrderCancelAndRepeatCount) {
    Timers timers;
    std::vector<int> fired;
    timers.after(30, [&] { fired.push_back(30); });
    timers.after(10, [&] { fired.push_back(10); });
    TimerId cancelled = timers.after(5, [&] { fired.push_back(5); });
    timers.cancel(cancelled);
    int ticks = 0;
    timers.every(10, 3, [&] { ++ticks; });
    timers.fireDue(50);
    // Both fall due within the same call, yet run by due time: 10 goes first although 30 was
    // registered before it.
    EXPECT_EQ(fired, (std::vector<int>{10, 30}));
    // Fourteen more calls, far more than three repeats need, show that the count ends the timer.
    for (double t = 60; t < 200; t += 10) timers.fireDue(t);
    EXPECT_EQ(ticks, 3);
}

TEST(Tweens, ReachTargetExactlyThenComplete) {
    Tweens tweens;
    Obj o = newRect(1, 1);
    o->alpha = 0;
    bool done = false;
    tweens.to(o, {.x = 100, .alpha = 1}, 1000, Easing::linear, [&] { done = true; });
    tweens.step(500);
    EXPECT_DOUBLE_EQ(o->x, 50);
    EXPECT_DOUBLE_EQ(o->alpha, 0.5);
    EXPECT_FALSE(done);
    // 16 ms past the end, where plain interpolation would give 101.6; the value stops at the
    // target, and the same step completes the tween and drops it.
    tweens.step(1016);
    EXPECT_DOUBLE_EQ(o->x, 100);
    EXPECT_TRUE(done);
    EXPECT_EQ(tweens.count(), 0u);
}

// Whatever a tween may bring into view is told when it starts, delayed or
// not; a tween that only fades its object out brings nothing.
TEST(Tweens, StartsThatMayShowTheirObjectAreObserved) {
    const struct {
        TweenTo to;
        double delayMs;
        bool observed;
    } cases[] = {
        {{.alpha = 1}, 0, true}, {{.x = 40}, 300, true}, {{.x = 40, .alpha = 0}, 0, true}, {{.alpha = 0}, 0, false}};
    for (const auto& c : cases) {
        Tweens tweens;
        std::vector<const DisplayObject*> told;
        // The observer must be set before the tween is made. No step follows, so even the tween
        // with a 300 ms delay has to be reported from within the call to to().
        tweens.setStartObserver([&](const Obj& o) { told.push_back(o.get()); });
        Obj o = newRect(1, 1);
        tweens.to(o, c.to, 100, Easing::linear, nullptr, c.delayMs);
        EXPECT_EQ(told, c.observed ? std::vector<const DisplayObject*>{o.get()} : std::vector<const DisplayObject*>{});
    }
}

TEST(Tweens, DelayTakesStartValuesWhenItBegins) {
    Tweens tweens;
    Obj o = newRect(1, 1);
    tweens.to(o, {.y = 10}, 100, Easing::linear, nullptr, 100);
    o->y = 5;  // changed during the delay
    tweens.step(50);
    EXPECT_DOUBLE_EQ(o->y, 5);
    tweens.step(150);
    // The tween begins at 100 and is halfway at 150, so it stands midway between 5 and 10. Had it
    // taken the start value 0 when it was made, y would be 5 here.
    EXPECT_DOUBLE_EQ(o->y, 7.5);
}

TEST(Tweens, CancelledOrDestroyedTargetsNeverComplete) {
    Tweens tweens;
    Obj a = newRect(1, 1), b = newRect(1, 1), c = newRect(1, 1);
    int completions = 0;
    TweenId id = tweens.to(a, {.x = 1}, 10, Easing::linear, [&] { ++completions; });
    tweens.to(b, {.x = 1}, 10, Easing::linear, [&] { ++completions; });
    tweens.to(c, {.x = 1}, 1000);
    tweens.cancel(id);
    b->destroy();
    // Only c still moves, though the others leave the list at the next step.
    EXPECT_EQ(tweens.targets(), std::vector<Obj>{c});
    // Well past the 10 ms that a and b were given, so either callback would have run by now if its
    // tween were still alive.
    tweens.step(100);
    EXPECT_EQ(completions, 0);
    EXPECT_DOUBLE_EQ(a->x, 0);
}

TEST(Tweens, MaskRotationTweensTheClipWindow) {
    Tweens tweens;
    Obj g = newGroup();
    g->mask = Mask{"", 10, 10, 0, 0, 1, 1, -180};
    tweens.to(g, {.maskRotation = 0}, 100);
    tweens.step(50);
    // Half of the 100 ms turns the window half of the way from -180 to 0.
    EXPECT_DOUBLE_EQ(g->mask->rotation, -90);
}

TEST(Events, FrameListenersAddedOrRemovedWhileRunning) {
    Events events;
    std::vector<std::string> log;
    // Declared ahead of the first listener, which captures it by reference; the real id is filled
    // in below, before any frame runs.
    ListenerId second = 0;
    events.addFrameListener([&](const FrameEvent&) {
        log.push_back("first");
        events.removeFrameListener(second);
        events.addFrameListener([&](const FrameEvent&) { log.push_back("added"); });
    });
    second = events.addFrameListener([&](const FrameEvent&) { log.push_back("second"); });
    events.runFrame({0, 1});
    EXPECT_EQ(log, std::vector<std::string>{"first"}) << "removed at once, added from the next frame";
    log.clear();
    // The first listener runs again and removes an id that is already gone, which must not disturb
    // the others. It also adds one more listener, which waits for a third frame.
    events.runFrame({16, 2});
    EXPECT_EQ(log[0], "first");
    EXPECT_EQ(log[1], "added");
}

TEST(Events, NamedEventsReachTheirListenersOnly) {
    Events events;
    int key = 0, other = 0;
    ListenerId id = events.listen("onFTVKey", [&](const nlohmann::json& e) { key += e["n"].get<int>(); });
    events.listen("other", [&](const nlohmann::json&) { ++other; });
    events.post("onFTVKey", {{"n", 2}});
    events.ignore(id);
    events.post("onFTVKey", {{"n", 5}});
    // 2 and not 7: the second post came after the listener was ignored.
    EXPECT_EQ(key, 2);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace tb
