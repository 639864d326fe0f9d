#include "platform/screen.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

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

TEST(ScreenLayout, ThreeByTwoIsZoomedAndCutsTopAndBottom) {
    const ScreenLayout s = layoutScreen(1440, 960);
    EXPECT_EQ(s.mode, ScaleMode::zoomEven);
    EXPECT_NEAR(s.screenTopY, 21.333, 0.001);
    EXPECT_DOUBLE_EQ(s.screenLeftX, 0);
    EXPECT_DOUBLE_EQ(s.screenEdgeX, 512);
}

TEST(ScreenLayout, PortraitPixelSizesUseTheSameRatioRule) {
    EXPECT_EQ(layoutScreen(720, 1280).mode, ScaleMode::letterBox);
    EXPECT_EQ(layoutScreen(960, 1440).mode, ScaleMode::zoomEven);
}

TEST(ScreenLayout, ContentToPixelsRoundTrips) {
    const ScreenLayout s = layoutScreen(1280, 720);
    EXPECT_NEAR(s.pixelToContentX(0), s.screenLeftX, 1e-9);
    EXPECT_NEAR(s.pixelToContentX(1280), s.screenLeftX + s.visibleWidth, 1e-9);
    EXPECT_NEAR(s.pixelToContentY(720), 384, 1e-9);
}

TEST(ImageVariants, SuffixFollowsTheContentScale) {
    const std::pair<double, const char*> cases[] = {{1.0, ""}, {1.49, ""}, {1.5, "@2x"}, {2.99, "@2x"}, {3.0, "@4x"}};
    for (const auto& [scale, suffix] : cases) EXPECT_EQ(imageSuffixForScale(scale), suffix) << scale;
}

TEST(ImageVariants, SuffixGoesBeforeTheExtension) {
    EXPECT_EQ(withImageSuffix("tillowby/Images/UI/stickerTrayMask.png", "@2x"),
              "tillowby/Images/UI/stickerTrayMask@2x.png");
    EXPECT_EQ(withImageSuffix("a.b/c", "@4x"), "a.b/c@4x");
    EXPECT_EQ(withImageSuffix("x.png", ""), "x.png");
}

}  // namespace
}  // namespace tb
