// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/key_pointer.h"

#include <algorithm>

#include "core/app.h"
#include "core/verbs.h"
#include "input/pointer_arrow.h"

namespace tb {

namespace {

// From a gentle start, for placing exactly, up to a quick crossing of the screen.
constexpr double kStartSpeed = 1, kSpeedGain = 0.12, kTopSpeed = 7;  // units a frame

}  // namespace

// Both callbacks capture this, so neither listener may outlive the object; an id of 0 means none
// is attached.
KeyPointer::~KeyPointer() {
    if (keyListener_) app_.platform.events.removeKeyListener(keyListener_);
    if (frameListener_) app_.platform.events.removeFrameListener(frameListener_);
}

// A second call swaps the key table and keeps the one listener.
void KeyPointer::load(const KeyTable& keys) {
    keys_ = keys;
    if (!keyListener_)
        keyListener_ = app_.platform.events.addKeyListener([this](KeyEvent& key) { return onKey(key); });
}

// Frame 1 gives 1, frame 11 gives 1 + 0.12 * 10 = 2.2, and frame 51 reaches the cap of 7. The max
// keeps counts of 0 or less at the start speed.
double KeyPointer::speedAfter(int frames) { return std::min(kTopSpeed, kStartSpeed + kSpeedGain * std::max(0, frames - 1)); }

bool KeyPointer::inScene() const {
    const Screen state = app_.screens.current();
    return scene_.isOpen() && (state == Screen::game || state == Screen::confirmation);
}

bool KeyPointer::onKey(const KeyEvent& key) {
    if (!inScene()) {
        // Leaving the scene with a press key down must still end the touch, and hide() cancels it.
        hide();
        return false;
    }
    const std::string name = keys_.nameFor(key.nativeKeyCode, key.device);
    const bool down = key.phase == "down";
    if (name == "up" || name == "down" || name == "left" || name == "right") {
        if (down) {
            show();
            directions_.insert(name);
        } else {
            // The speed resets only once no direction is held, so going from right to right and up
            // keeps the speed gained.
            directions_.erase(name);
            if (directions_.empty()) framesHeld_ = 0;  // the next press starts slow again
        }
        return true;
    }
    if (name == "select" || name == "buttonA") {
        if (down) {
            show();
            const bool first = pressKeys_.empty();
            pressKeys_.insert(key.nativeKeyCode);  // a held key's repeats change nothing
            // Two codes held together make one touch: only the first to go down begins it, and
            // only the last to come up ends it.
            if (first) deliver(TouchPhase::began);
        } else if (pressKeys_.erase(key.nativeKeyCode) && pressKeys_.empty()) {
            // erase() returns 0 for a code that is not held, so a release left over from before
            // hide() cleared the set ends nothing.
            deliver(TouchPhase::ended);
        }
        return true;
    }
    return false;
}

void KeyPointer::show() {
    if (shown()) return;
    const ScreenMetrics& s = app_.screen;
    // Each showing starts from the middle of the screen, not from where the pointer was hidden.
    position_ = {s.halfW, s.halfH};
    if (!pointer_) {
        const double density = std::max(2.0, app_.platform.screen().contentScale);
        pointer_ = newSnapshot(drawPointerArrow(density), kPointerArrowWidth, kPointerArrowHeight);
        pointer_->name = "keyPointer";
        // The anchor is a fraction of the picture's size, 1.5 / 14 across and 1.5 / 20 down, so
        // the object's x and y are those of the tip, the point that touches.
        pointer_->anchorX = kPointerTipX / kPointerArrowWidth;
        pointer_->anchorY = kPointerTipY / kPointerArrowHeight;
    }
    pointer_->isVisible = true;
    pointer_->x = position_.x;
    pointer_->y = position_.y;
    app_.platform.stage->insert(pointer_);
    framesHeld_ = 0;
    if (!frameListener_) frameListener_ = app_.platform.events.addFrameListener([this](const FrameEvent&) { step(); });
}

void KeyPointer::hide() {
    // Comes before the clear, since pressed() reads pressKeys_.
    if (pressed()) deliver(TouchPhase::cancelled);
    pressKeys_.clear();
    directions_.clear();
    if (pointer_) {
        pointer_->isVisible = false;
        pointer_->detach();
    }
    if (frameListener_) app_.platform.events.removeFrameListener(frameListener_);
    frameListener_ = 0;
}

void KeyPointer::step() {
    if (!inScene()) {
        hide();
        return;
    }
    pointer_->toFront();  // over the popup and whatever the scene raises
    if (directions_.empty()) {
        framesHeld_ = 0;
        return;
    }
    // Counted up before use, so the first frame of a hold moves at speedAfter(1).
    const double speed = speedAfter(++framesHeld_);
    // Opposite keys cancel out; a diagonal moves the full speed on both axes.
    const double dx = (directions_.count("right") ? 1 : 0) - (directions_.count("left") ? 1 : 0);
    const double dy = (directions_.count("down") ? 1 : 0) - (directions_.count("up") ? 1 : 0);
    const ScreenMetrics& s = app_.screen;
    const Vec2 next{std::clamp(position_.x + dx * speed, s.screenLeftX, s.screenEdgeX),
                    std::clamp(position_.y + dy * speed, s.screenTopY, s.screenTopY + s.visibleHeight)};
    // Against an edge the clamp gives the same point again, and no move is delivered.
    if (next.x == position_.x && next.y == position_.y) return;
    position_ = next;
    pointer_->x = position_.x;
    pointer_->y = position_.y;
    if (pressed()) deliver(TouchPhase::moved);
}

void KeyPointer::deliver(TouchPhase phase) {
    app_.platform.touch.deliver(kTouchId, phase, position_.x, position_.y,
                                app_.platform.now());
}

}  // namespace tb
