// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Display configuration: how the 512 x 384 logical screen maps onto a device
// screen of any pixel size, and which picture variant that scale uses.
#include <string>

namespace tb {

constexpr double kContentWidth = 512;
constexpr double kContentHeight = 384;

enum class ScaleMode { letterBox, zoomEven };

struct ScreenLayout {
    int pixelWidth = 0, pixelHeight = 0;
    ScaleMode mode = ScaleMode::letterBox;
    double contentScale = 1;   // pixels per content unit
    double originX = 0;        // pixel position of content (0, 0)
    double originY = 0;
    double screenLeftX = 0;    // content x of the visible screen's left edge
    double screenTopY = 0;     // content y of the visible screen's top edge
    double visibleWidth = 0;   // visible screen size in content units
    double visibleHeight = 0;
    double screenEdgeX = 0;    // visible part of the 512-unit width minus screenLeftX
    std::string imageSuffix;   // "", "@2x" or "@4x"

    double pixelToContentX(double px) const { return (px - originX) / contentScale; }
    double pixelToContentY(double py) const { return (py - originY) / contentScale; }
};

// Letter-box above a long-over-short ratio of 1.5, zoom-to-fill at 1.5 and below.
ScreenLayout layoutScreen(int pixelWidth, int pixelHeight);

// The area `laidOut` shows (what the game laid out for) letter-boxed into a
// screen of a new pixel size: whole, centred, as large as fits, with the
// picture variant of the new scale.
ScreenLayout fitLaidOutArea(const ScreenLayout& laidOut, int pixelWidth, int pixelHeight);

// "@4x" from scale 3, "@2x" from 1.5, else "".
std::string imageSuffixForScale(double contentScale);

// "a/b.png" + "@2x" -> "a/b@2x.png".
std::string withImageSuffix(const std::string& path, const std::string& suffix);

}  // namespace tb
