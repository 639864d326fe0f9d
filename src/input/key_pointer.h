// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Playing a scene without a mouse or touch screen: the arrow keys (or a
// controller's d-pad and stick) move a pointer, faster the longer they are
// held, and Space, Enter or the controller's A press it down and let it up.
// The pointer is a finger of its own: its presses, moves and lifts go
// through the same touch dispatch as a real finger's, so the tray, pulling,
// dragging, tapping, the lock hold, the bar and the clear-all popup all work
// with it. It shows only once one of its keys is used in a scene, and goes
// when the scene is left; the menus keep their own key navigation.
#include <set>
#include <string>

#include "input/key_table.h"
#include "platform/display.h"
#include "platform/events.h"
#include "platform/touch.h"

namespace tb {

struct App;
class SceneControl;

class KeyPointer {
public:
    // The touch id of the pointer's finger: beyond the mouse and any touch screen's fingers.
    static constexpr int kTouchId = 21;

    KeyPointer(App& app, SceneControl& scene) : app_(app), scene_(scene) {}
    ~KeyPointer();
    KeyPointer(const KeyPointer&) = delete;
    KeyPointer& operator=(const KeyPointer&) = delete;

    // Attaches the key listener, with the app key names of this platform's keys.
    void load(const KeyTable& keys);

    bool shown() const { return pointer_ && pointer_->isVisible; }
    bool pressed() const { return !pressKeys_.empty(); }
    Vec2 position() const { return position_; }

    // The speed, in units a frame, after a direction key has been held `frames` frames.
    static double speedAfter(int frames);

private:
    bool onKey(const KeyEvent& key);
    bool inScene() const;
    void show();
    void hide();
    void step();
    void deliver(TouchPhase phase);

    App& app_;
    SceneControl& scene_;
    KeyTable keys_;
    ListenerId keyListener_ = 0;
    ListenerId frameListener_ = 0;
    Obj pointer_;
    Vec2 position_;
    std::set<std::string> directions_;  // the direction names held
    std::set<int> pressKeys_;           // the codes of the press keys held (a controller's A sends two)
    int framesHeld_ = 0;
};

}  // namespace tb
