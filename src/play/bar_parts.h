// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Pieces of the play scene's top bar: every control is an invisible hit area
// that stays touchable, with an icon drawn over it, on one line.
#include <string>

#include "core/app.h"

namespace tb::bar {

constexpr double kLineY = 10;        // below safeTopY
constexpr double kHeight = 21;       // of the bar and of every hit area
constexpr double kHitWidth = 40;     // also the spacing of the controls
constexpr double kIconWidth = 48, kIconHeight = 12;
constexpr double kCloseArrowHalfWidth = 10.5;  // the close icon draws its arrow in its middle 21 units

// A hit area named `name` centred at x on the bar's line, on the stage.
Obj newHitArea(App& app, const std::string& name, double x, double width = kHitWidth);
// An icon at x on the bar's line, on the stage, transparent unless `shown`.
Obj newIcon(App& app, const std::string& path, const std::string& name, double x, bool shown = false);

// Where a label `width` wide at full size stands in the bar's gap from `left`
// to `right`: centred on `preferredX` when it fits there, else moved just
// enough to stay in the gap, and shrunk by `scale` when the gap is narrower.
struct LabelFit {
    double x, scale;
};
LabelFit fitBetween(double width, double left, double right, double preferredX);

}  // namespace tb::bar
