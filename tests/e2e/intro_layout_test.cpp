// SPDX-License-Identifier: GPL-2.0-or-later
// The intro as it looks on screens of every shape: the speech bubble stands
// clear of the girl's waving hand and of her head, inside the screen, and
// the bar's close chevron waits for the bar instead of floating in the sky.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"

namespace tb::testing {
namespace {

struct Box {
    double xMin, yMin, xMax, yMax;
    bool meets(const Box& o) const { return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax; }
};

// The shown object of that name, if any.
const nlohmann::json* shown(const nlohmann::json& tree, const std::string& name, std::vector<nlohmann::json>& keep) {
    keep = findNodes(tree, [&](const nlohmann::json& n) { return n.value("name", "") == name && n.value("visible", false); });
    return keep.empty() ? nullptr : &keep[0];
}

Box boxOf(const nlohmann::json& node) {
    const auto& b = node.at("bounds");
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}

TEST(IntroLayout, TheBubbleKeepsClearOfTheGirlOnEveryScreen) {
    const std::pair<int, int> screens[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2560, 1080}};
    constexpr double kBubbleRim = 6;  // transparent round the bubble's picture
    for (const auto& [w, hgt] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        HarnessOptions o;
        o.width = w;
        o.height = hgt;
        o.scene = 3;
        GameHarness h(o);
        h.advance(3300);  // the girl has risen; the bubble is showing
        const double left = h.state()["safeLeftX"].get<double>(), right = h.state()["safeRightX"].get<double>();
        int waving = 0;
        for (int frame = 0; frame < 20; ++frame, h.advance(100)) {
            const auto tree = h.query("dump");
            std::vector<nlohmann::json> b, a, hd;
            const auto* bubble = shown(tree, "speechBubble", b);
            const auto* arm = shown(tree, "girl_rightArm1", a);
            const auto* head = shown(tree, "girl_head", hd);
            ASSERT_TRUE(bubble && head);
            Box drawn = boxOf(*bubble);
            drawn = {drawn.xMin + kBubbleRim, drawn.yMin + kBubbleRim, drawn.xMax - kBubbleRim, drawn.yMax - kBubbleRim};
            EXPECT_GE(drawn.xMin, left);
            EXPECT_LE(drawn.xMax, right);
            EXPECT_FALSE(drawn.meets(boxOf(*head))) << "over her hair at frame " << frame;
            // While she waves (before the arm swings down), her hand stays in sight.
            if (arm && std::abs(arm->value("rotation", 0.0)) <= 11) {
                ++waving;
                EXPECT_FALSE(drawn.meets(boxOf(*arm))) << "over her hand at frame " << frame;
            }
            EXPECT_GE(boxOf(*head).xMin, left - 15) << "her head is in sight";
        }
        EXPECT_GT(waving, 5);
    }
}

TEST(IntroLayout, TheCloseChevronAppearsWithTheBar) {
    HarnessOptions o;
    o.scene = 3;
    GameHarness h(o);
    std::vector<nlohmann::json> keep;
    h.advance(3500);
    ASSERT_TRUE(shown(h.query("dump"), "speechBubble", keep)) << "the intro is showing";
    EXPECT_FALSE(shown(h.query("dump"), "closeIcon", keep)) << "no chevron in the sky";
    h.advance(6000);
    ASSERT_EQ(h.state()["currentState"], "game");
    ASSERT_TRUE(shown(h.query("dump"), "closeIcon", keep));
    EXPECT_NEAR(keep[0]["alpha"].get<double>(), 1, 1e-6);
    EXPECT_TRUE(shown(h.query("dump"), "gameUIBar", keep)) << "over the bar";
}

}  // namespace
}  // namespace tb::testing
