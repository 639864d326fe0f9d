// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen.h"

#include <algorithm>

namespace tb {

// Fits the 512 x 384 content to a pixel size, picks a picture variant from the resulting scale and
// splices its suffix into file names. layoutScreen decides the visible area; fitLaidOutArea keeps
// that area and redoes only its pixel mapping, so the visible sizes it is given must not be zero.
// At 1920 x 1080 the ratio 1.78 letter-boxes at min(3.75, 2.8125), which puts originX at 240 and
// picks "@2x".
ScreenLayout layoutScreen(int pixelWidth, int pixelHeight) {
    ScreenLayout s;
    s.pixelWidth = std::max(1, pixelWidth);
    s.pixelHeight = std::max(1, pixelHeight);
    const double longSide = std::max(s.pixelWidth, s.pixelHeight);
    const double shortSide = std::min(s.pixelWidth, s.pixelHeight);
    const double scaleX = s.pixelWidth / kContentWidth;
    const double scaleY = s.pixelHeight / kContentHeight;
    s.mode = longSide / shortSide > 1.5 ? ScaleMode::letterBox : ScaleMode::zoomEven;
    s.contentScale = s.mode == ScaleMode::letterBox ? std::min(scaleX, scaleY) : std::max(scaleX, scaleY);
    s.visibleWidth = s.pixelWidth / s.contentScale;
    s.visibleHeight = s.pixelHeight / s.contentScale;
    s.screenLeftX = (kContentWidth - s.visibleWidth) / 2;
    s.screenTopY = (kContentHeight - s.visibleHeight) / 2;
    s.originX = -s.screenLeftX * s.contentScale;
    s.originY = -s.screenTopY * s.contentScale;
    const double visiblePartOfContent = std::min(kContentWidth, s.visibleWidth);
    // At 1000 x 1000, zoomEven scales by 2.604 and shows 384 units from x 64, so this is 384 - 64
    // = 320.
    s.screenEdgeX = (s.mode == ScaleMode::letterBox ? kContentWidth : visiblePartOfContent) - s.screenLeftX;
    s.imageSuffix = imageSuffixForScale(s.contentScale);
    return s;
}

ScreenLayout fitLaidOutArea(const ScreenLayout& laidOut, int pixelWidth, int pixelHeight) {
    ScreenLayout s = laidOut;
    s.pixelWidth = std::max(1, pixelWidth);
    s.pixelHeight = std::max(1, pixelHeight);
    s.contentScale = std::min(s.pixelWidth / laidOut.visibleWidth, s.pixelHeight / laidOut.visibleHeight);
    // Half the spare pixels go on each side, then the laid-out left edge is moved onto that
    // margin.
    s.originX = (s.pixelWidth - laidOut.visibleWidth * s.contentScale) / 2 - laidOut.screenLeftX * s.contentScale;
    s.originY = (s.pixelHeight - laidOut.visibleHeight * s.contentScale) / 2 - laidOut.screenTopY * s.contentScale;
    s.imageSuffix = imageSuffixForScale(s.contentScale);
    return s;
}

std::string imageSuffixForScale(double contentScale) {
    if (contentScale >= 3) return "@4x";
    if (contentScale >= 1.5) return "@2x";
    return "";
}

std::string withImageSuffix(const std::string& path, const std::string& suffix) {
    if (suffix.empty()) return path;
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "a.b/c" becomes "a.b/c@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace tb
