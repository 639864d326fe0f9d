// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/screen_flow.h"

#include <gtest/gtest.h>

#include <string>

namespace tb::testing {
namespace {

// The driver prints these names; scripts and tests compare against them.
TEST(ScreenFlow, PrintsTheStateNamesScriptsCompareAgainst) {
    // Names are compared exactly, case included: RateMenu keeps its capital R while the other
    // screens start in lower case.
    const std::pair<Screen, std::string> screens[] = {
        {Screen::title, "title"},
        {Screen::select, "select"},
        {Screen::game, "game"},
        {Screen::confirmation, "confirmation"},
        {Screen::parentalGate, "parentalGate"},
        {Screen::parentsMenu, "parentsMenu"},
        {Screen::RateMenu, "RateMenu"},
    };
    for (const auto& [screen, name] : screens) EXPECT_EQ(screenName(screen), name);
    const std::pair<GateTarget, std::string> targets[] = {
        {GateTarget::none, ""},
        {GateTarget::parentsMenu, "parentsMenu"},
        {GateTarget::promo, "promo"},
        {GateTarget::selectableChar, "selectableChar"},
        {GateTarget::rateChar, "rateChar"},
        {GateTarget::rateApp, "rateApp"},
        {GateTarget::rateReminder, "rateReminder"},
    };
    for (const auto& [target, name] : targets) EXPECT_EQ(gateTargetName(target), name);
}

// Input state carries over from one change to the next. It is off at the start, select turns it on
// with Input::taken, game passes no second argument and so keeps it on, and title turns it off
// with Input::held.
TEST(ScreenFlow, AChangeLeavesInputAloneUnlessItSaysOtherwise) {
    ScreenFlow flow;
    EXPECT_TRUE(flow.is(Screen::title));
    EXPECT_FALSE(flow.inputActive());
    flow.show(Screen::select, Input::taken);
    EXPECT_TRUE(flow.takesInput(Screen::select));
    flow.show(Screen::game);
    EXPECT_TRUE(flow.takesInput(Screen::game));
    flow.show(Screen::title, Input::held);
    EXPECT_TRUE(flow.is(Screen::title));
    // takesInput needs both the right screen and active input. The line above shows the screen
    // matches, so the false here comes from the held input alone.
    EXPECT_FALSE(flow.takesInput(Screen::title));
}

TEST(ScreenFlow, TheGateRemembersTheScreenUnderIt) {
    ScreenFlow flow;
    // Nothing has been shown before the first change, so previous() is empty rather than title.
    EXPECT_FALSE(flow.previous());
    flow.show(Screen::select);
    flow.openGate();
    EXPECT_TRUE(flow.is(Screen::parentalGate));
    EXPECT_EQ(flow.previous(), Screen::select);
    // Cancelling swaps the two.
    flow.cancelGate();
    EXPECT_TRUE(flow.is(Screen::select));
    EXPECT_EQ(flow.previous(), Screen::parentalGate);

    // After the cancel, previous() still names the gate. Showing title and opening the gate again
    // must replace it with title.
    flow.show(Screen::title);
    flow.openGate();
    // Unlike cancelGate, returning does not swap: title is current again and previous() stays
    // title, not parentalGate.
    flow.returnFromGate();
    EXPECT_TRUE(flow.is(Screen::title));
    EXPECT_EQ(flow.previous(), Screen::title);
}

}  // namespace
}  // namespace tb::testing
