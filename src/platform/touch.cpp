// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/touch.h"

#include <algorithm>

namespace tb {

// Routes touches to listeners and converts touch phases to and from text. deliver() is the centre:
// it records where a touch began and last was, then offers the event to a capturing object, or
// else to the objects under the point and the app-wide listeners. cancel() and cancelAll() feed it
// a cancelled phase at the last recorded position, so lost touches get the same dispatch and
// cleanup.
const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::began: return "began";
        case TouchPhase::moved: return "moved";
        case TouchPhase::ended: return "ended";
        case TouchPhase::cancelled: return "cancelled";
    }
    return "began";
}

bool parseTouchPhase(const std::string& name, TouchPhase& out) {
    for (TouchPhase p : {TouchPhase::began, TouchPhase::moved, TouchPhase::ended, TouchPhase::cancelled})
        if (name == touchPhaseName(p)) {
            out = p;
            return true;
        }
    return false;
}

ListenerId Touch::addGlobalListener(std::function<bool(const TouchEvent&)> fn) {
    globals_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

// Only marks the entry, as a listener may call this while deliver() walks the list; the erase
// there drops it later.
void Touch::removeGlobalListener(ListenerId id) {
    for (auto& g : globals_)
        if (g.id == id) g.removed = true;
}

void Touch::capture(const Obj& object, int id) {
    if (object)
        captured_[id] = object;
    else
        captured_.erase(id);
}

void Touch::cancel(int id, double timeMs) {
    auto it = down_.find(id);
    if (it == down_.end()) return;
    const Vec2 at = it->second.last;
    deliver(id, TouchPhase::cancelled, at.x, at.y, timeMs);
}

void Touch::cancelAll(double timeMs) {
    // The ids are copied first because cancel() erases from down_, which would invalidate this
    // loop's iterator.
    std::vector<int> ids;
    for (const auto& entry : down_) ids.push_back(entry.first);
    for (int id : ids) cancel(id, timeMs);
}

void Touch::deliver(int id, TouchPhase phase, double x, double y, double timeMs) {
    if (phase == TouchPhase::began) {
        cancel(id, timeMs);  // the same id down again: its lift was lost
        down_[id] = {{x, y}, {x, y}};
    }
    auto known = down_.find(id);
    if (known != down_.end()) known->second.last = {x, y};
    // A touch that is not down starts at its own point: a lone move to (30, 40) reports start (30,
    // 40), but after a began at (10, 10) it reports (10, 10).
    const Vec2 start = known != down_.end() ? known->second.start : Vec2{x, y};
    TouchEvent ev{id, phase, x, y, start.x, start.y, timeMs, nullptr};
    const bool last = phase == TouchPhase::ended || phase == TouchPhase::cancelled;

    bool handled = false;
    auto cap = captured_.find(id);
    if (cap != captured_.end()) {
        Obj target = cap->second.lock();
        if (target && !target->isDestroyed() && target->touchListener()) {
            ev.target = target;
            auto fn = target->touchListener();
            fn(ev);
            handled = true;
        } else {
            // The capturing object is gone or has no listener, so the capture is dropped and this
            // event falls through to the objects under the point.
            captured_.erase(id);
        }
    }
    if (!handled) {
        for (const Obj& o : objectsUnder(stage_, x, y)) {
            if (o->isDestroyed() || !o->touchListener()) continue;
            ev.target = o;
            auto fn = o->touchListener();  // the listener may replace itself
            if (fn(ev)) {
                handled = true;
                break;
            }
        }
    }
    if (!handled) {
        ev.target = nullptr;
        const size_t n = globals_.size();
        for (size_t i = 0; i < n; ++i) {
            if (globals_[i].removed) continue;
            // Called through a copy, since a listener that adds another can make the vector move
            // its elements.
            auto fn = globals_[i].fn;
            if (fn(ev)) break;
        }
        globals_.erase(std::remove_if(globals_.begin(), globals_.end(), [](const Global& g) { return g.removed; }),
                       globals_.end());
    }
    if (last) {
        down_.erase(id);
        captured_.erase(id);
    }
}

}  // namespace tb
