// SPDX-License-Identifier: GPL-2.0-or-later
// The play scene on screens from 4:3 to 21:9: the play area takes touches
// and shows the scene across the whole visible width.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

struct Screen {
    int width, height;
    const char* platform;  // "" for the Linux desktop
};

std::ostream& operator<<(std::ostream& out, const Screen& s) {
    return out << s.width << "x" << s.height << (*s.platform ? " " : "") << s.platform;
}

struct WideScreenTest : ::testing::TestWithParam<Screen> {
    std::unique_ptr<GameHarness> h;

    void SetUp() override {
        HarnessOptions o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        o.platformName = GetParam().platform;
        o.scene = 1;
        h = std::make_unique<GameHarness>(o);
        h->advance(8000);
        ASSERT_EQ(h->state()["buttonsActive"], true);
    }
    double screen(const char* name) { return h->state()[name].get<double>(); }
    // A finger from (x, y) to (toX, toY) in small steps.
    void drag(double x, double y, double toX, double toY) {
        auto at = [](double px, double py) { return std::to_string(px) + " " + std::to_string(py); };
        std::string s = "touch began " + at(x, y) + "\nadvance 17\n";
        const int steps = 12;
        for (int i = 1; i <= steps; ++i)
            s += "touch moved " + at(x + (toX - x) * i / steps, y + (toY - y) * i / steps) + "\nadvance 17\n";
        s += "touch ended " + at(toX, toY) + "\nadvance 600\n";
        h->run(s);
    }
    // Mean difference of the colour channels between the pixel columns at
    // content x `a` and `b`, over rows below the tray.
    double columnDifference(const Picture& shot, double a, double b) {
        const ScreenLayout layout = h->platform.screen();
        auto column = [&](double x) {
            return std::clamp(static_cast<int>(std::floor(layout.originX + x * layout.contentScale)), 0,
                              shot.width - 1);
        };
        const auto& px = shot.pixels();
        double sum = 0;
        int n = 0;
        for (double y = 150; y < 380; y += 4) {
            const int row = static_cast<int>(layout.originY + y * layout.contentScale);
            for (int c = 0; c < 3; ++c, ++n)
                sum += std::abs(px[(row * shot.width + column(a)) * 4 + c] - px[(row * shot.width + column(b)) * 4 + c]);
        }
        return sum / n;
    }
};

TEST_P(WideScreenTest, TheSceneFillsTheScreenToItsEdges) {
    const double left = screen("screenLeftX"), right = screen("screenEdgeX");
    // The play area's pictures cover the visible width, top to bottom.
    double covered = left;
    const auto tree = h->query("dump");
    for (const char* name : {"gameBGLeft", "gameBG", "gameBGRight"}) {
        const auto found = nodesNamed(tree, name);
        if (found.empty()) continue;
        const auto& b = found.at(0)["bounds"];
        EXPECT_LE(b[0].get<double>(), covered + 1e-6) << name << " leaves a gap before it";
        EXPECT_LE(b[1].get<double>(), screen("screenTopY"));
        covered = std::max(covered, b[2].get<double>());
    }
    EXPECT_GE(covered, right);

    // On screens wider than the scene's picture its edge columns mirror the
    // picture's own outer columns: the scene goes on, no other backdrop shows.
    const double halfPicture = 350, halfW = 256;
    if (right - left <= 2 * halfPicture) return;
    const auto shot = h->platform.captureScreen();
    ASSERT_TRUE(shot);
    const double pixel = 1 / h->platform.screen().contentScale;
    const double edgeL = halfW - halfPicture, edgeR = halfW + halfPicture;
    for (double x : {left + pixel / 2, left + 20}) {
        EXPECT_LT(columnDifference(*shot, x, 2 * edgeL - x), 6) << "left, at x " << x;
        EXPECT_LT(columnDifference(*shot, right - (x - left), 2 * edgeR - (right - (x - left))), 6)
            << "right, " << x - left << " in";
    }
}

TEST_P(WideScreenTest, TheFirstTraySlotIsPulledAndAStickerAtTheEdgeIsGrabbedByItsOuterPart) {
    PlayScene& play = h->game.play();
    const TraySlot& first = play.tray.slots().at(0);
    const Bounds slot = first.image->contentBounds();
    const double left = screen("screenLeftX"), right = screen("screenEdgeX");
    ASSERT_GE(slot.xMin, left) << "the first slot is on screen";
    const double y = (slot.yMin + slot.yMax) / 2;
    drag((slot.xMin + slot.xMax) / 2, y, (slot.xMin + slot.xMax) / 2, y + 150);
    ASSERT_EQ(play.uiStickersPlaced.size(), 1u) << "the first slot's sticker is pulled out";

    // Half over each edge, then taken by the sliver still on screen.
    PlacedSticker& s = *play.uiStickersPlaced[0];
    for (const double edge : {left, right}) {
        drag(s.x(), s.image->y, edge, 250);
        ASSERT_NEAR(s.x(), edge, 0.01);
        const double inward = edge == left ? 1 : -1;
        drag(edge + inward * 3, 250, edge + inward * 153, 250);
        EXPECT_NEAR(s.x(), edge + inward * 150, 0.01) << "grabbed at the " << (edge == left ? "left" : "right") << " edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WideScreenTest,
                         ::testing::Values(Screen{1024, 768, ""}, Screen{1280, 720, ""}, Screen{2400, 1080, ""},
                                           Screen{2400, 1080, "Android"}, Screen{2560, 1080, ""}),
                         [](const auto& info) {
                             const Screen& s = info.param;
                             return std::to_string(s.width) + "x" + std::to_string(s.height) +
                                    (*s.platform ? std::string("_") + s.platform : "");
                         });

}  // namespace
}  // namespace tb::testing
