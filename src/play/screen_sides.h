// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scene's own pictures carried out to the edges of screens wider than
// they are (20:9 phones, 21:9 monitors), so nothing of the title's backdrop
// shows beside them and the play area reaches the whole screen.
#include <vector>

#include "core/shared_state.h"
#include "platform/display.h"

namespace tb {

// Mirror images of a picture anchored at its horizontal middle, one against each of its side edges
// that lies inside the visible area, put in its group just below it. A
// mirrored copy meets the picture with the same column of pixels, so ground
// and sky run on without a seam. None on screens the picture already covers.
std::vector<Obj> addMirroredSides(const Obj& picture, const ScreenMetrics& screen);

// The horizontal scale (1 or more) that gives an object `width` wide, whose
// right end stands at `rightEnd`, a left end at or beyond the visible left edge.
double scaleToReachLeftEdge(double width, double rightEnd, const ScreenMetrics& screen);

}  // namespace tb
