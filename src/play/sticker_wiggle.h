// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A short side-to-side wiggle of a picture about its resting angle: a tray
// sticker's answer to a tap, and a locked sticker's "can't move".
#include "platform/tweens.h"

namespace tb {

struct Wiggle {
    double degrees = 8;   // how far each way
    int swings = 2;       // each swing goes one way and the other
    double swingMs = 70;  // one way
};

// Wiggles `image` about `restRotation` and leaves it exactly there. A wiggle
// already running on it is let finish instead. Returns the last tween (0: none started).
TweenId wiggle(Tweens& tweens, const Obj& image, double restRotation, const Wiggle& how = {});

}  // namespace tb
