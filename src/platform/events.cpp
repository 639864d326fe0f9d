// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/events.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tb {

namespace {

// Keeps lists of listeners for frames, named events, keys and the wheel, and calls them in the
// order they were added. Removing a listener only flags its entry, so indexes hold while a
// delivery loops over the list; the sweep after the loop erases the flagged ones. Ids come from
// one counter shared by the four kinds, so an id never matches an entry of another kind.
template <typename V>
void sweep(V& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return e.removed; }), v.end());
}

}  // namespace

ListenerId Events::addFrameListener(std::function<void(const FrameEvent&)> fn) {
    frame_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Events::removeFrameListener(ListenerId id) {
    for (auto& e : frame_)
        if (e.id == id) e.removed = true;
}

size_t Events::frameListenerCount() const {
    // Flagged entries stay in the list until the next sweep, so the vector's size could be too
    // high.
    return std::count_if(frame_.begin(), frame_.end(), [](const auto& e) { return !e.removed; });
}

void Events::runFrame(const FrameEvent& ev) {
    // The count is taken before the first call, so listeners added during the loop wait for the
    // next frame.
    const size_t n = frame_.size();
    for (size_t i = 0; i < n; ++i) {
        if (frame_[i].removed) continue;
        auto fn = frame_[i].fn;  // the listener may add listeners and so move the vector
        fn(ev);
    }
    sweep(frame_);
}

ListenerId Events::listen(const std::string& name, std::function<void(const nlohmann::json&)> fn) {
    named_[name].push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Events::ignore(ListenerId id) {
    // The id does not tell which name it was added under, so every list is searched.
    for (auto& [name, list] : named_)
        for (auto& e : list)
            if (e.id == id) e.removed = true;
}

void Events::post(const std::string& name) { post(name, nlohmann::json::object()); }

void Events::post(const std::string& name, const nlohmann::json& payload) {
    auto it = named_.find(name);
    // Leaving here keeps the [] lookups below from creating an empty list for a name nobody has
    // listened to.
    if (it == named_.end()) return;
    const size_t n = it->second.size();
    for (size_t i = 0; i < n; ++i) {
        if (named_[name][i].removed) continue;
        // Copied because the listener may add another under the same name, which can move the
        // vector and the function being run with it.
        auto fn = named_[name][i].fn;
        fn(payload);
    }
    sweep(named_[name]);
}

ListenerId Events::addKeyListener(std::function<bool(KeyEvent&)> fn) {
    keys_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Events::removeKeyListener(ListenerId id) {
    for (auto& e : keys_)
        if (e.id == id) e.removed = true;
}

bool Events::deliverKey(const KeyEvent& delivered) {
    // Listeners share this one copy, so a change made by one reaches the next while the caller's
    // event stays as it was.
    KeyEvent ev = delivered;
    bool handled = false;
    const size_t n = keys_.size();
    for (size_t i = 0; i < n && !handled; ++i) {
        if (keys_[i].removed) continue;
        auto fn = keys_[i].fn;
        handled = fn(ev);
    }
    sweep(keys_);
    return handled;
}

ListenerId Events::addWheelListener(std::function<void(const WheelEvent&)> fn) {
    wheels_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Events::removeWheelListener(ListenerId id) {
    for (auto& e : wheels_)
        if (e.id == id) e.removed = true;
}

void Events::deliverWheel(const WheelEvent& ev) {
    const size_t n = wheels_.size();
    for (size_t i = 0; i < n; ++i) {
        if (wheels_[i].removed) continue;
        auto fn = wheels_[i].fn;
        fn(ev);
    }
    sweep(wheels_);
}

}  // namespace tb
