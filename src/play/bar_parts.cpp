/*
 * Builds the two kinds of top bar pieces and puts them straight on the stage at one shared height,
 * so an icon and a hit area given the same x coincide.
 */
#include "play/bar_parts.h"

namespace tb::bar {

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
    // Alpha alone hides the icon, so a later fade can reveal it.
    icon->alpha = shown ? 1 : 0;
    app.platform.stage->insert(icon);
    return icon;
}

}  // namespace tb::bar
