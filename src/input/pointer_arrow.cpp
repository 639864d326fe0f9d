// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/pointer_arrow.h"

#include "platform/shape_painter.h"

namespace tb {

std::shared_ptr<Picture> drawPointerArrow(double pixelsPerUnit) {
    ShapePainter painter(kPointerArrowWidth, kPointerArrowHeight, pixelsPerUnit);
    const std::vector<Vec2> arrow{{kPointerTipX, kPointerTipY}, {kPointerTipX, 15.5}, {5, 12.3}, {7.6, 18},
                                  {10, 16.9},                  {7.5, 11.4},           {12.3, 11.4}};
    std::vector<Vec2> outline = arrow;
    outline.push_back(arrow.front());
    // The bar's dark blue round it, so it shows on the sky and on white stickers alike.
    painter.stroke(outline, 2.4, Color::rgb255(34, 52, 74));
    painter.fill(arrow, {1, 1, 1, 1});
    return painter.picture();
}

}  // namespace tb
