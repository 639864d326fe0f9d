// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/bar_parts.h"

#include <algorithm>

namespace tb::bar {

// Builds the top bar's invisible touch areas and their icons, placing each on the stage at one
// height below the safe top, and works out where a label fits in a gap.
Obj newHitArea(App& app, const std::string& name, double x, double width) {
    Obj area = newRect(width, kHeight);
    area->name = name;
    area->x = x;
    area->y = app.screen.safeTopY + kLineY;
    area->isVisible = false;
    area->isHitTestable = true;
    app.platform.stage->insert(area);
    return area;
}

Obj newIcon(App& app, const std::string& path, const std::string& name, double x, bool shown) {
    Obj icon = newImage(app.asset(path), kIconWidth, kIconHeight);
    icon->name = name;
    icon->x = x;
    icon->y = app.screen.safeTopY + kLineY;
    icon->alpha = shown ? 1 : 0;
    app.platform.stage->insert(icon);
    return icon;
}

LabelFit fitBetween(double width, double left, double right, double preferredX) {
    const double gap = std::max(0.0, right - left);
    if (width <= 0) return {preferredX, 1};
    // A width of 120 between 0 and 60 gives x 30 and scale 0.5. Returning here also keeps the
    // clamp below from getting crossed bounds.
    if (width >= gap) return {(left + right) / 2, gap / width};
    const double half = width / 2;
    return {std::clamp(preferredX, left + half, right - half), 1};
}

}  // namespace tb::bar
