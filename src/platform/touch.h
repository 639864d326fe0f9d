// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Multi-touch dispatch. A touch is offered to the topmost object under it
// first and goes on downward until a listener returns true; then to the
// app-wide listeners. A captured touch goes only to its capturing object,
// wherever the finger is, until it ends or the capture is released.
//
// A touch is down from its "began" to its "ended" or "cancelled". A second
// "began" for a touch that is down first cancels the old one where it was
// last, so a lost lift never leaves a touch down for ever.
#include <map>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/events.h"

namespace tb {

// On the desktop the mouse is touch 1; touch-screen fingers are further touches.
constexpr int kMouseTouchId = 1;

enum class TouchPhase { began, moved, ended, cancelled };
const char* touchPhaseName(TouchPhase phase);
bool parseTouchPhase(const std::string& name, TouchPhase& out);

struct TouchEvent {
    int id = 1;
    TouchPhase phase = TouchPhase::began;
    double x = 0, y = 0;            // content units
    double xStart = 0, yStart = 0;  // where this touch began
    double timeMs = 0;
    Obj target;                     // the object the event is offered to (null for app-wide listeners)
};

class Touch {
public:
    explicit Touch(Obj stage) : stage_(std::move(stage)) {}

    ListenerId addGlobalListener(std::function<bool(const TouchEvent&)> fn);
    void removeGlobalListener(ListenerId id);

    // Sends later phases of touch `id` to `object` only; null releases.
    void capture(const Obj& object, int id);
    void release(int id) { capture(nullptr, id); }

    // Delivers one touch from a backend or a script.
    void deliver(int id, TouchPhase phase, double x, double y, double timeMs);
    // Cancels touch `id` where it was last, if it is down (its lift was lost).
    void cancel(int id, double timeMs);
    // Cancels every touch that is down, each where it was last (the window
    // lost the input).
    void cancelAll(double timeMs);
    size_t activeTouches() const { return down_.size(); }
    bool isDown(int id) const { return down_.count(id) > 0; }

private:
    Obj stage_;
    std::map<int, std::weak_ptr<DisplayObject>> captured_;
    struct Down {
        Vec2 start, last;
    };
    std::map<int, Down> down_;
    struct Global {
        ListenerId id;
        std::function<bool(const TouchEvent&)> fn;
        bool removed = false;
    };
    std::vector<Global> globals_;
    ListenerId nextId_ = 1;
};

}  // namespace tb
