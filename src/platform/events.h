// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Frame listeners, app-wide named events and raw key events.
//
// A frame listener added while listeners run is first called in the next
// frame; one removed while they run is not called again, even later in the
// same frame.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

using ListenerId = uint64_t;

struct FrameEvent {
    double timeMs;   // platform clock
    int frame;       // frames since start
};

struct KeyEvent {
    std::string phase;    // "down" or "up"
    std::string keyName;  // e.g. "left", "buttonA", "back"
    int nativeKeyCode = 0;
    std::string device = "keyboard";  // "keyboard" (also a TV remote) or "gamepad"
    bool ctrl = false;                // a Control key was held
};

// The mouse wheel: notches turned, dy > 0 away from the user (up), dx > 0 to
// the right; fractions come from smooth wheels and touchpads.
struct WheelEvent {
    double dx = 0, dy = 0;
    bool shift = false;  // a Shift key was down
    double x = 0, y = 0; // the pointer, content units
};

class Events {
public:
    ListenerId addFrameListener(std::function<void(const FrameEvent&)> fn);
    void removeFrameListener(ListenerId id);
    size_t frameListenerCount() const;
    void runFrame(const FrameEvent& e);

    // App-wide named events: delivered at once to every listener of the name.
    ListenerId listen(const std::string& name, std::function<void(const nlohmann::json&)> fn);
    void ignore(ListenerId id);
    void post(const std::string& name);  // with an empty object
    void post(const std::string& name, const nlohmann::json& payload);

    // Raw keys: listeners in order of adding until one returns true (handled).
    // A listener may rewrite the event for the listeners after it.
    ListenerId addKeyListener(std::function<bool(KeyEvent&)> fn);
    void removeKeyListener(ListenerId id);
    bool deliverKey(const KeyEvent& e);

    // Mouse wheel: every listener, in order of adding.
    ListenerId addWheelListener(std::function<void(const WheelEvent&)> fn);
    void removeWheelListener(ListenerId id);
    void deliverWheel(const WheelEvent& e);

private:
    template <typename F>
    struct Entry {
        ListenerId id;
        F fn;
        bool removed = false;
    };
    std::vector<Entry<std::function<void(const FrameEvent&)>>> frame_;
    std::vector<Entry<std::function<bool(KeyEvent&)>>> keys_;
    std::vector<Entry<std::function<void(const WheelEvent&)>>> wheels_;
    std::map<std::string, std::vector<Entry<std::function<void(const nlohmann::json&)>>>> named_;
    ListenerId nextId_ = 1;
};

}  // namespace tb
