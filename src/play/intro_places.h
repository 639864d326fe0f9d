// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the intro's girl and speech bubble stand on a screen of any shape.
#include "core/shared_state.h"

namespace tb {

struct IntroPlaces {
    double girlX, bubbleX, bubbleY;
};

// The girl at a third of the visible width and the bubble beside her, right of
// the hand she waves (so it covers neither hand nor hair), inside the safe
// area; where the screen is too narrow for both, she steps to the left.
IntroPlaces introPlaces(const ScreenMetrics& s);

}  // namespace tb
