// SPDX-License-Identifier: GPL-2.0-or-later
// The areas a frame drawn over the last one redraws, in both of their
// shapes: each pixel of a changed item's box lies in exactly one area, and
// the exact union leaves out what the box round a cluster takes in.
#include <vector>

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/render/frame_damage.h"

namespace tb {
namespace {

constexpr SDL_Rect kShown{0, 0, 400, 300};

// How many areas hold each pixel of the screen.
std::vector<int> coverage(const std::vector<SDL_Rect>& areas) {
    std::vector<int> count(kShown.w * kShown.h, 0);
    for (const SDL_Rect& a : areas)
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) ++count[y * kShown.w + x];
    return count;
}

TEST(FrameDamage, ChangedBoxesEachCoveredOnceTheExactUnionNoMore) {
    const Obj stage = newGroup();
    // Two squares that move diagonally apart, overlapping at one corner, and
    // one that stays: the box round the cluster takes in two empty corners.
    Obj first = newRect(100, 100), second = newRect(100, 100), still = newRect(40, 40);
    first->x = first->y = 100;
    second->x = second->y = 180;
    still->x = 340, still->y = 40;
    for (const Obj& o : {first, second, still}) stage->insert(o);
    const auto noCover = [](const DisplayObject&, const Affine&, double) { return false; };
    DrawList before, now;
    before.collect(*stage, {}, noCover);
    first->x -= 3;
    second->x += 3;
    now.collect(*stage, {}, noCover);

    std::vector<SDL_Rect> boxes;
    for (const DrawList* list : {&before, &now})
        for (size_t i = 0; i < 2; ++i) boxes.push_back(itemBox(list->items()[i], kShown));
    const std::vector<int> changedPixels = coverage(boxes);

    std::vector<SDL_Rect> merged, exact;
    changedAreas(now, before, kShown, AreaShape::mergedBoxes, merged);
    changedAreas(now, before, kShown, AreaShape::exactUnion, exact);
    ASSERT_EQ(merged.size(), 1u);
    const std::vector<int> mergedCount = coverage(merged), exactCount = coverage(exact);
    long long changed = 0;
    for (size_t p = 0; p < changedPixels.size(); ++p) {
        const bool inBox = changedPixels[p] > 0;
        changed += inBox;
        ASSERT_LE(exactCount[p], 1) << "areas overlap at " << p % kShown.w << "," << p / kShown.w;
        ASSERT_EQ(exactCount[p] == 1, inBox) << "at " << p % kShown.w << "," << p / kShown.w;
        if (inBox) {
            ASSERT_EQ(mergedCount[p], 1);
        }
    }
    EXPECT_EQ(areaOf(exact), changed);
    EXPECT_LT(areaOf(exact), areaOf(merged) * 3 / 4);
    // The one that stayed is in neither.
    EXPECT_EQ(exactCount[40 * kShown.w + 340], 0);
    EXPECT_EQ(mergedCount[40 * kShown.w + 340], 0);
}

}  // namespace
}  // namespace tb
