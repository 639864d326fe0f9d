// SPDX-License-Identifier: GPL-2.0-or-later
// A new window fits inside the desktop's usable area with room for its frame.
#include "platform/sdl/window_placement.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(WindowPlacement, FitsTheUsableAreaWithItsTitleBarAndKeepsItsShape) {
    struct Case {
        int width, height;
        WindowBox usable;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {1280, 720, {0, 0, 1920, 1080}, 1280, 720},  // fits as asked
        {1280, 720, {0, 0, 1024, 600}, 924, 520},    // a netbook screen: smaller, same shape
        {1280, 720, {0, 27, 1366, 741}, 1175, 661},  // a laptop with a top panel
        {600, 1200, {0, 0, 1920, 1080}, 500, 1000},  // too tall only
        {1280, 720, {0, 0, 10, 10}, 1, 1},            // absurdly small usable area: still a window
    };
    for (const auto& c : cases) {
        const WindowBox box = placeWindow(c.width, c.height, c.usable);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                                 std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height);
        EXPECT_EQ(box.width, c.expectedWidth) << what;
        EXPECT_EQ(box.height, c.expectedHeight) << what;
        if (c.usable.width < 100) continue;
        EXPECT_GE(box.x - kFrameAllowance, c.usable.x) << what;
        EXPECT_GE(box.y - kTitleBarAllowance, c.usable.y) << what << ": the title bar is on screen";
        EXPECT_LE(box.x + box.width + kFrameAllowance, c.usable.x + c.usable.width) << what;
        EXPECT_LE(box.y + box.height + kTitleBarAllowance, c.usable.y + c.usable.height)
            << what << ": so is the bottom, wherever the title bar is counted";
    }
}

}  // namespace
}  // namespace tb
