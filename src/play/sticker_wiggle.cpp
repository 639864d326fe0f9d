// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/sticker_wiggle.h"

namespace tb {

TweenId wiggle(Tweens& tweens, const Obj& image, double restRotation, const Wiggle& how) {
    // A wiggle under way is let finish: a second one over it would end off its rest.
    if (tweens.heading(image).rotation) return 0;
    image->rotation = restRotation;
    double delay = 0;
    for (int i = 0; i < how.swings; ++i)
        for (double side : {1.0, -1.0}) {
            tweens.to(image, {.rotation = restRotation + side * how.degrees}, how.swingMs, Easing::inOutQuad, nullptr,
                      delay);
            delay += how.swingMs;
        }
    return tweens.to(image, {.rotation = restRotation}, how.swingMs, Easing::inOutQuad, nullptr, delay);
}

}  // namespace tb
