// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/screen_sides.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
// Widens what is drawn to the visible edges, either with mirrored copies beside a picture or with
// a stretch factor. Where the edge is already reached, no copy is added and the factor stays 1.
constexpr double kSeamOverlap = 0.5;  // content units
}  // namespace

std::vector<Obj> addMirroredSides(const Obj& picture, const ScreenMetrics& screen) {
    std::vector<Obj> sides;
    DisplayObject* group = picture->parent();
    if (!group) return sides;
    const double w = picture->width() * std::abs(picture->xScale);
    const double left = picture->x - w / 2, right = picture->x + w / 2;
    const double visibleRight = screen.screenLeftX + screen.visibleWidth;
    for (const double side : {-1.0, 1.0}) {
        // A picture 700 wide at x 350 spans 0 to 700; with the visible edge at -50 it gets a left
        // copy centred at -349.5, reaching 0.5 under it.
        if (side < 0 ? left <= screen.screenLeftX : right >= visibleRight) continue;
        Obj copy = newImage(picture->imagePath, picture->width(), picture->height());
        copy->name = picture->name + (side < 0 ? "Left" : "Right");
        // A little under the picture, so no sliver of what lies beneath shows
        // where two smoothed edges meet between pixels.
        copy->x = picture->x + side * (w - kSeamOverlap);
        copy->y = picture->y;
        copy->anchorX = picture->anchorX;
        copy->anchorY = picture->anchorY;
        copy->xScale = -picture->xScale;
        copy->yScale = picture->yScale;
        copy->tint = picture->tint;
        copy->alpha = picture->alpha;
        // Looked up again for each side, because inserting the left copy moves the picture up one
        // place.
        const auto& siblings = group->children();
        const auto at = std::find(siblings.begin(), siblings.end(), picture);
        group->insertAt(static_cast<size_t>(at - siblings.begin()), copy);
        sides.push_back(copy);
    }
    return sides;
}

double scaleToReachLeftEdge(double width, double rightEnd, const ScreenMetrics& screen) {
    // With width 500, right end 480 and left edge -50, the factor is 530 / 500 = 1.06. The width
    // must be above zero.
    return std::max(1.0, (rightEnd - screen.screenLeftX) / width);
}

}  // namespace tb
