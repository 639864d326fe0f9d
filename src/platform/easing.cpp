// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/easing.h"

#include <cmath>

namespace tb {

// Turns elapsed time into an eased value, and names the curves. The checks on d and t come before
// the formulas, so a zero d never divides and both ends are exact; inExpo alone would start at b +
// c / 1024.
double ease(Easing easing, double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    if (t <= 0) return b;
    if (t >= d) return b + c;
    switch (easing) {
        case Easing::linear:
            return c * t / d + b;
        case Easing::inOutQuad: {
            // Time now runs from 0 to 2, the halves meeting at 1. With b = 0, c = 100, d = 200, a
            // t of 150 becomes 1.5, then 0.5, and gives 87.5.
            t /= d / 2;
            if (t < 1) return c / 2 * t * t + b;
            t -= 1;
            return -c / 2 * (t * (t - 2) - 1) + b;
        }
        case Easing::inExpo:
            return c * std::pow(2, 10 * (t / d - 1)) + b;
        case Easing::outExpo:
            return c * (-std::pow(2, -10 * t / d) + 1) + b;
        case Easing::inOutExpo: {
            t /= d / 2;
            if (t < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
            t -= 1;
            return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
        }
    }
    return b + c;
}

const char* easingName(Easing easing) {
    switch (easing) {
        case Easing::linear: return "linear";
        case Easing::inOutQuad: return "inOutQuad";
        case Easing::inExpo: return "inExpo";
        case Easing::outExpo: return "outExpo";
        case Easing::inOutExpo: return "inOutExpo";
    }
    return "linear";
}

}  // namespace tb
