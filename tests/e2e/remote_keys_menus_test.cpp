// SPDX-License-Identifier: GPL-2.0-or-later
// A child on a TV box or at a desktop keyboard, without touching the screen:
// the remote, a controller or the keyboard through the headless driver, from
// the title through the carousel into a scene and back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"

namespace tb::testing {
namespace {

constexpr double kTitleReady = 5500;
constexpr double kCarouselReady = 2500;

std::string press(const std::string& name, int code) {
    const std::string c = std::to_string(code);
    return "key down " + name + " " + c + "\nadvance 17\nkey up " + name + " " + c + "\nadvance 17\n";
}

HarnessOptions fireTV() {
    HarnessOptions o;
    o.store = "Amazon";
    o.model = "AFTMM";
    o.platformName = "Android";
    return o;
}

TEST(RemoteMenus, TheFireTVRemoteDrivesTheTitleAndTheCarousel) {
    GameHarness h(fireTV());
    h.advance(kTitleReady);
    h.run(press("8", 15));  // a number key: nothing
    EXPECT_EQ(h.state()["currentState"], "title");

    h.run(press("center", 23) + "advance 2500\n");
    EXPECT_EQ(h.state()["currentState"], "select");
    EXPECT_TRUE(h.state()["buttonsActive"]);
    h.run(press("right", 22) + "advance 1000\n");
    EXPECT_EQ(h.state()["itemIndex"], 1);
    h.run(press("8", 15) + "advance 1000\n");
    EXPECT_EQ(h.state()["itemIndex"], 1);
    EXPECT_EQ(h.state()["currentState"], "select");

    h.run(press("center", 23));
    EXPECT_EQ(h.state()["currentState"], "game");
    EXPECT_EQ(h.state()["level"], 2) << "the second scene was centred";
}

TEST(RemoteMenus, BackAndAControllersBOnTheFirstItemReturnToTheTitle) {
    for (const int code : {4, 97}) {
        SCOPED_TRACE(code);
        GameHarness h(fireTV());
        h.advance(kTitleReady);
        h.run(press("center", 23));
        h.advance(kCarouselReady);
        ASSERT_EQ(h.state()["currentState"], "select");
        h.run(press("back", code));
        EXPECT_EQ(h.state()["currentState"], "title");
        h.advance(kTitleReady);
        EXPECT_TRUE(h.state()["buttonsActive"]);
    }
}

TEST(RemoteMenus, TheDesktopKeyboardPlaysAScene) {
    GameHarness h;  // the Linux desktop
    h.advance(kTitleReady);
    h.run(press("enter", SDLK_RETURN));
    h.advance(kCarouselReady);
    EXPECT_EQ(h.state()["currentState"], "select");
    h.run(press("right", SDLK_RIGHT) + "advance 1000\n");
    EXPECT_EQ(h.state()["itemIndex"], 1);
    h.run(press("5", SDLK_5) + "advance 1000\n");
    EXPECT_EQ(h.state()["itemIndex"], 1);
    h.run(press("enter", SDLK_RETURN));
    EXPECT_EQ(h.state()["currentState"], "game");
    EXPECT_EQ(h.state()["level"], 2);
}

// The back keys are the app's on the title, never left to the platform
// (which would close the app), but they do not start play: a parent presses
// them to get out. Other keys do.
TEST(RemoteMenus, TheBackKeysOnTheTitleAreTakenButDoNotPlay) {
    GameHarness h;
    h.advance(kTitleReady);
    for (const int code : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        EXPECT_TRUE(h.platform.events.deliverKey({"down", "escape", code}));
        EXPECT_TRUE(h.platform.events.deliverKey({"up", "escape", code}));
    }
    h.run(press("b", SDLK_b) + "pad down b\npad up b\nadvance 1000\n");
    EXPECT_EQ(h.state()["currentState"], "title");
    EXPECT_TRUE(h.state()["buttonsActive"]);
    EXPECT_TRUE(h.platform.events.deliverKey({"down", "g", SDLK_g}));
    EXPECT_EQ(h.state()["currentState"], "select");
}

// The Ouya has no touch screen and no remote-key adapter: its controller's
// raw keys drive the title and the carousel.
TEST(RemoteMenus, TheOuyasControllerStartsPlayAndWorksTheCarousel) {
    HarnessOptions o;
    o.store = "Ouya";
    o.platformName = "Android";
    o.model = "OUYA Console";
    o.environment = "device";
    GameHarness h(o);
    h.advance(kTitleReady);
    h.run("pad down b\nadvance 17\npad up b\nadvance 17\n");
    EXPECT_EQ(h.state()["currentState"], "title") << "B is the way out, not into play";
    h.run("pad down a\nadvance 17\npad up a\n");
    EXPECT_EQ(h.state()["currentState"], "select");
    h.advance(kCarouselReady);
    ASSERT_TRUE(h.state()["buttonsActive"]);
    h.run("pad down right\nadvance 17\npad up right\nadvance 1000\n");
    EXPECT_EQ(h.state()["itemIndex"], 1);
    h.run("pad down b\nadvance 17\npad up b\n");
    EXPECT_EQ(h.state()["currentState"], "title") << "B is the back button";
    h.advance(kTitleReady);
    h.run("pad down a\nadvance 17\npad up a\n");
    h.advance(kCarouselReady);
    h.run("pad down a\nadvance 17\npad up a\n");
    EXPECT_EQ(h.state()["currentState"], "game");
    EXPECT_EQ(h.state()["level"], 1);
}

TEST(RemoteMenus, AControllersAIsSelectAndItsStickSteps) {
    GameHarness h;
    h.advance(kTitleReady);
    h.run("pad down a\nadvance 17\npad up a\n");
    h.advance(kCarouselReady);
    EXPECT_EQ(h.state()["currentState"], "select");
    h.run("pad down right\nadvance 17\npad up right\nadvance 1000\n");
    EXPECT_EQ(h.state()["itemIndex"], 1);
    h.run("pad down a\nadvance 17\npad up a\n");
    EXPECT_EQ(h.state()["currentState"], "game");
    EXPECT_EQ(h.state()["level"], 2);
}

// The play scene takes touches, and on the desktop the keyboard's back keys
// (below); the remote's and a controller's keys change nothing there.
TEST(RemoteMenus, ThePlaySceneIgnoresRemoteAndControllerKeys) {
    HarnessOptions o;
    o.scene = 3;
    GameHarness h(o);
    h.advance(12000);
    ASSERT_EQ(h.state()["currentState"], "game");
    h.run(press("left", SDLK_LEFT) + press("enter", SDLK_RETURN) + "pad down b\npad up b\nadvance 2000\n");
    EXPECT_EQ(h.state()["currentState"], "game");
    EXPECT_EQ(h.state()["level"], 3);
    EXPECT_TRUE(h.state()["buttonsActive"]);
}

TEST(RemoteMenus, TheDriverRefusesAPadCommandItCannotRead) {
    GameHarness h;
    for (const char* line : {"pad down", "pad press a", "pad down select", "pad"}) {
        SCOPED_TRACE(line);
        const auto reply = h.run(line);
        ASSERT_EQ(reply.size(), 1u);
        EXPECT_TRUE(reply[0].contains("error"));
    }
}

}  // namespace
}  // namespace tb::testing
