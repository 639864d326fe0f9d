// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The cost of a frame whose drawing is finished elsewhere: in a browser the
// game's frames come at its animation frames and its GPU process fills
// their pixels afterwards, apart from the game's own work (with SwiftShader,
// on the processor). That drawing shows only in when the next animation
// frame comes: one that comes later than a period after the last was held
// back by it.
namespace tb {

// The game's own work of a frame, plus how much later than one period after
// the previous frame it began (none for the first, `sinceLastMs` < 0).
double pacedFrameCostMs(double workMs, double sinceLastMs, double periodMs);

}  // namespace tb
