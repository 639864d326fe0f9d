// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/undo_arrow.h"

#include "platform/shape_painter.h"

namespace tb {

std::shared_ptr<Picture> drawUndoArrow(double pixelsPerUnit) {
    ShapePainter painter(kUndoArrowWidth, kUndoArrowHeight, pixelsPerUnit);
    const Color white{1, 1, 1, 1};
    // The shaft leaves the head to the right, turns down round the hook and
    // comes back under itself.
    std::vector<Vec2> shaft{{5.5, 4.2}, {9.5, 4.2}};
    for (const Vec2& p : arcPoints({9.5, 7.3}, 3.1, -90, 90)) shaft.push_back(p);
    shaft.push_back({6.5, 10.4});
    painter.stroke(shaft, 2.2, white);
    painter.fill({{1.2, 4.2}, {6.6, 0.6}, {6.6, 7.8}}, white);
    return painter.picture();
}

}  // namespace tb
