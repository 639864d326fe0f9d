// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether the window has a display to show on. Left to choose, SDL falls
// back to video drivers that show nothing (offscreen, dummy) when the
// session has no display, and the game would run unseen. A driver named in
// SDL_VIDEODRIVER is the user's choice (the test suite's dummy one too) and
// is taken as it is.
#include <string>

namespace tb {

// "" when a window can be shown; otherwise why not, in a sentence.
std::string missingDisplay();

}  // namespace tb
