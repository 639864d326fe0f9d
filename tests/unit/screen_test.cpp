// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// The height sets the scale: 720 / 384 = 1.875. The width then shows 1280 / 1.875 = 682.667 units,
// 170.667 more than the 512 of the content, split evenly. So the left edge is at -85.333 and the
// right one at 512 + 85.333 = 597.333.
TEST(ScreenLayout, SixteenByNineIsLetterBoxed) {
    const ScreenLayout s = layoutScreen(1280, 720);
    EXPECT_EQ(s.mode, ScaleMode::letterBox);
    EXPECT_NEAR(s.screenLeftX, -85.333, 0.001);
    EXPECT_NEAR(s.screenEdgeX, 597.333, 0.001);
    EXPECT_NEAR(s.screenTopY, 0, 1e-9);
    EXPECT_NEAR(s.visibleWidth, 682.667, 0.001);
    EXPECT_NEAR(s.contentScale, 1.875, 1e-9);
}

TEST(ScreenLayout, FourByThreeFillsExactly) {
    const ScreenLayout s = layoutScreen(1024, 768);
    EXPECT_EQ(s.mode, ScaleMode::zoomEven);
    EXPECT_DOUBLE_EQ(s.screenLeftX, 0);
    EXPECT_DOUBLE_EQ(s.screenTopY, 0);
    EXPECT_DOUBLE_EQ(s.screenEdgeX, 512);
    EXPECT_DOUBLE_EQ(s.contentScale, 2);
}

// The width sets the scale here: 1440 / 512 = 2.8125. Only 960 / 2.8125 = 341.333 of the 384 units
// of height fit, so half of the missing 42.667 is cut at the top, which puts the first visible row
// at 21.333.
TEST(ScreenLayout, ThreeByTwoIsZoomedAndCutsTopAndBottom) {
    const ScreenLayout s = layoutScreen(1440, 960);
    EXPECT_EQ(s.mode, ScaleMode::zoomEven);
    EXPECT_NEAR(s.screenTopY, 21.333, 0.001);
    EXPECT_DOUBLE_EQ(s.screenLeftX, 0);
    EXPECT_DOUBLE_EQ(s.screenEdgeX, 512);
}

// The mode depends on the long side over the short one, whichever way round they come: 1280 / 720
// gives letterBox and 1440 / 960 gives zoomEven, as in landscape.
TEST(ScreenLayout, PortraitPixelSizesUseTheSameRatioRule) {
    EXPECT_EQ(layoutScreen(720, 1280).mode, ScaleMode::letterBox);
    EXPECT_EQ(layoutScreen(960, 1440).mode, ScaleMode::zoomEven);
}

TEST(ScreenLayout, ContentToPixelsRoundTrips) {
    const ScreenLayout s = layoutScreen(1280, 720);
    EXPECT_NEAR(s.pixelToContentX(0), s.screenLeftX, 1e-9);
    EXPECT_NEAR(s.pixelToContentX(1280), s.screenLeftX + s.visibleWidth, 1e-9);
    // 720 / 1.875 = 384, the bottom of the content, as letter-boxing cuts nothing off the height.
    EXPECT_NEAR(s.pixelToContentY(720), 384, 1e-9);
}

TEST(ImageVariants, SuffixFollowsTheContentScale) {
    // 1.5 and 3.0 belong to the larger variant; the values just below them pin down that side of
    // each limit.
    const std::pair<double, const char*> cases[] = {{1.0, ""}, {1.49, ""}, {1.5, "@2x"}, {2.99, "@2x"}, {3.0, "@4x"}};
    for (const auto& [scale, suffix] : cases) EXPECT_EQ(imageSuffixForScale(scale), suffix) << scale;
}

TEST(ImageVariants, SuffixGoesBeforeTheExtension) {
    EXPECT_EQ(withImageSuffix("tillowby/Images/UI/stickerTrayMask.png", "@2x"),
              "tillowby/Images/UI/stickerTrayMask@2x.png");
    // The dot belongs to a directory, so the name has no extension and the suffix goes at the very
    // end.
    EXPECT_EQ(withImageSuffix("a.b/c", "@4x"), "a.b/c@4x");
    EXPECT_EQ(withImageSuffix("x.png", ""), "x.png");
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// What the game laid out for stays whole and centred in any new size, as
// large as fits, and the picture variant follows the new scale.
TEST(LaidOutArea, IsLetterBoxedWholeIntoANewSize) {
    struct Case {
        int startW, startH, newW, newH;
        const char* suffix;
    } cases[] = {
        {981, 552, 1920, 1200, "@2x"},   // a small window to a tall full screen: bars above and below
        {1280, 720, 1024, 768, "@2x"},   // to 4:3: bars above and below
        {1024, 768, 1920, 1080, "@2x"},  // 4:3 to wide: bars at the sides
        {1280, 720, 3840, 2160, "@4x"},  // same shape, 4K: no bars, the largest pictures
        {1280, 720, 300, 600, ""},       // shrunk to a portrait strip
    };
    for (const auto& c : cases) {
        const ScreenLayout start = layoutScreen(c.startW, c.startH);
        const ScreenLayout now = fitLaidOutArea(start, c.newW, c.newH);
        const std::string what = std::to_string(c.startW) + "x" + std::to_string(c.startH) + " -> " +
                                 std::to_string(c.newW) + "x" + std::to_string(c.newH);
        // Content units become window pixels by scaling and then adding the origin. From 1280x720
        // to 1024x768 the scale is 1024 / 682.667 = 1.5, so left is -85.333 * 1.5 + 128 = 0, and
        // the 576 pixel high picture runs from 96 to 672.
        const double left = start.screenLeftX * now.contentScale + now.originX;
        const double top = start.screenTopY * now.contentScale + now.originY;
        const double right = left + start.visibleWidth * now.contentScale;
        const double bottom = top + start.visibleHeight * now.contentScale;
        EXPECT_GE(left, -1e-6) << what;
        EXPECT_GE(top, -1e-6) << what;
        EXPECT_LE(right, c.newW + 1e-6) << what;
        EXPECT_LE(bottom, c.newH + 1e-6) << what;
        EXPECT_NEAR(left, c.newW - right, 1e-6) << what << ": centred across";
        EXPECT_NEAR(top, c.newH - bottom, 1e-6) << what << ": centred down";
        // One side must fill the window. With the bounds checked above, any larger scale would
        // then overflow it.
        EXPECT_TRUE(std::abs(right - left - c.newW) < 1e-6 || std::abs(bottom - top - c.newH) < 1e-6)
            << what << ": as large as fits";
        EXPECT_EQ(now.imageSuffix, c.suffix) << what;
        EXPECT_NEAR(now.pixelToContentX(left), start.screenLeftX, 1e-9) << what << ": touches land where drawn";
        // The edge stays in the starting layout's units: 597.333 after going from 1280x720 to
        // 1024x768, where a fresh layout would give 512.
        EXPECT_NEAR(now.screenEdgeX, start.screenEdgeX, 1e-9) << what << ": the game's own figures stay";
    }
}

}  // namespace
}  // namespace tb
