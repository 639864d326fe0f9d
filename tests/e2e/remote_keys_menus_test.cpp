// A child on a TV box or at a desktop keyboard, without touching the screen:
// the remote, a controller or the keyboard through the headless driver, from
// the title through the carousel into a scene and back.
#include <gtest/gtest.h>

#include <SDL.h>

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

// The back key is the app's on the title: it starts play there, as any key
// does, and is never left to the platform (which would close the app).
TEST(RemoteMenus, KeysWithAnAppNameNeverReachThePlatform) {
    GameHarness h;
    h.advance(kTitleReady);
    EXPECT_TRUE(h.platform.events.deliverKey({"down", "escape", SDLK_ESCAPE}));
    EXPECT_TRUE(h.platform.events.deliverKey({"up", "escape", SDLK_ESCAPE}));
    EXPECT_FALSE(h.platform.events.deliverKey({"down", "5", SDLK_5}));
    EXPECT_EQ(h.state()["currentState"], "select");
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

// The play scene takes touches only: keys there change nothing.
TEST(RemoteMenus, ThePlaySceneIgnoresKeys) {
    HarnessOptions o;
    o.scene = 3;
    GameHarness h(o);
    h.advance(12000);
    ASSERT_EQ(h.state()["currentState"], "game");
    h.run(press("back", SDLK_ESCAPE) + press("left", SDLK_LEFT) + "pad down b\npad up b\nadvance 2000\n");
    EXPECT_EQ(h.state()["currentState"], "game");
    EXPECT_EQ(h.state()["level"], 3);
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
