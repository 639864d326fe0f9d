// SPDX-License-Identifier: GPL-2.0-or-later
// Alerts in the real window loop: a message box that closes without a
// button, or cannot be shown at all (SDL's dummy video driver has no
// message boxes, nor have some X servers without their fonts), still ends
// its alert, so the one after it shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/game_harness.h"
#include "support/window_game.h"

namespace tb::testing {
namespace {

TEST(WindowAlerts, ABoxThatCouldNotBeShownEndsItsAlertAndTheNextShows) {
    TempDir documents;
    WindowGame window(256, 192, 60, 1, documents);
    Alerts& alerts = window.platform.alerts;
    std::vector<int> heard;
    std::vector<bool> openAfterAFrame;
    window.platform.events.addFrameListener([&](const FrameEvent& frame) {
        if (frame.frame == 10 || frame.frame == 20) {
            ASSERT_FALSE(alerts.open()) << "the alert before is over";
            alerts.show("Tillowby could not save", "a reason", {"OK"}, [&](int button) { heard.push_back(button); });
        }
        if (frame.frame == 12 || frame.frame == 22) openAfterAFrame.push_back(alerts.open().has_value());
        if (frame.frame == 25) WindowGame::quit();
    });
    window.backend.run(window.platform);
    EXPECT_EQ(heard, (std::vector<int>{0, 0})) << "closed without a button";
    EXPECT_EQ(openAfterAFrame, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace tb::testing
