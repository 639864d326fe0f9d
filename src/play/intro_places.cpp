// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/intro_places.h"

#include <algorithm>

namespace tb {

namespace {

constexpr double kGirlXDivisor = 3.1;
constexpr double kBubbleOffsetX = 130, kBubbleRise = 90;  // from the screen's centre, where room allows
constexpr double kBubbleHalfWidth = 114;                  // of its 228-unit picture
constexpr double kBubbleRim = 6;                          // transparent rim of that picture
constexpr double kEdgeGap = 2;                            // between the drawn bubble and the safe area's edge
// How far right of her x the girl's waving hand reaches, and her head left of it.
constexpr double kHandReach = 180, kHeadHalfWidth = 106;

}  // namespace

IntroPlaces introPlaces(const ScreenMetrics& s) {
    double girlX = s.visibleWidth / kGirlXDivisor;
    const double furthestBubbleX = s.safeRightX - kBubbleHalfWidth + kBubbleRim - kEdgeGap;
    const double clearOfHand = girlX + kHandReach + kBubbleHalfWidth;
    const double bubbleX = std::min(std::max(s.halfW + kBubbleOffsetX, clearOfHand), furthestBubbleX);
    girlX = std::max(std::min(girlX, bubbleX - kBubbleHalfWidth - kHandReach), s.safeLeftX + kHeadHalfWidth);
    return {girlX, bubbleX, s.halfH - kBubbleRise};
}

}  // namespace tb
