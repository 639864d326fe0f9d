// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Penner's easing equations: value at time t of a change c from b over d.

namespace tb {

enum class Easing { linear, inOutQuad, inExpo, outExpo, inOutExpo };

double ease(Easing easing, double t, double b, double c, double d);

// Name as written in scripts and dumps ("linear", "outExpo", ...).
const char* easingName(Easing easing);

}  // namespace tb
