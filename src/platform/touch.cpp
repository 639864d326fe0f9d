#include "platform/touch.h"

#include <algorithm>

namespace tb {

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

void Touch::deliver(int id, TouchPhase phase, double x, double y, double timeMs) {
    if (phase == TouchPhase::began) starts_[id] = {x, y};
    const Vec2 start = starts_.count(id) ? starts_[id] : Vec2{x, y};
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
            auto fn = globals_[i].fn;
            if (fn(ev)) break;
        }
        globals_.erase(std::remove_if(globals_.begin(), globals_.end(), [](const Global& g) { return g.removed; }),
                       globals_.end());
    }
    if (last) {
        starts_.erase(id);
        captured_.erase(id);
    }
}

}  // namespace tb
