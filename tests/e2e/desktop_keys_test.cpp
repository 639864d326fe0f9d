// SPDX-License-Identifier: GPL-2.0-or-later
// A parent at the desktop keyboard (in the simulator, where "b" stands for a
// controller's B): the back keys, the gate's digits and Ctrl+Q.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"
#include "support/program_run.h"

namespace tb::testing {
namespace {

// Sends key strokes and taps to a running game as script text, then checks the screen, panel or
// click that follows. These waits are in milliseconds and let a screen settle before a test uses
// it; each counts from the moment that screen is entered, so they are run in the order of the
// screens passed. The helpers press(), tap() and typed() return text and run nothing, which lets a
// test join several steps and a wait into one script. slots() and clicks() read the outcome from
// the game.
constexpr double kTitleReady = 5500;
constexpr double kCarouselReady = 2500;
constexpr double kSceneReady = 12000;

// Time runs after the press and again after the release, 34 ms in all, so strokes joined in one
// script never overlap.
std::string press(const std::string& name, int code) {
    const std::string c = std::to_string(code);
    return "key down " + name + " " + c + "\nadvance 17\nkey up " + name + " " + c + "\nadvance 17\n";
}

std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

std::string tap(const nlohmann::json& node) {
    const auto& b = node["bounds"];
    const std::string p = at((b[0].get<double>() + b[2].get<double>()) / 2, (b[1].get<double>() + b[3].get<double>()) / 2);
    return "touch began " + p + "\nadvance 17\ntouch ended " + p + "\nadvance 17\n";
}

std::string typed(const std::array<int, 3>& digits, bool keypad) {
    std::string s;
    for (int d : digits) {
        // On the number row the codes run from 0 to 9, but SDL's keypad codes run from 1 to 9 with
        // 0 after them, so 0 needs its own case. A keypad 7 is SDLK_KP_1 + 6.
        const int code = !keypad ? SDLK_0 + d : d == 0 ? SDLK_KP_0 : SDLK_KP_1 + d - 1;
        s += press(std::to_string(d), code);
    }
    return s;
}

// Joins the three slot texts in order, so an untouched gate gives an empty string. The slot nodes
// must be in the tree even when the gate is shut, or at(0) throws.
std::string slots(GameHarness& h) {
    std::string s;
    const auto tree = h.query("dump");
    for (int i = 1; i <= 3; ++i) s += nodesNamed(tree, "gateNumber" + std::to_string(i)).at(0)["text"].get<std::string>();
    return s;
}

// Counts plays on channel 8 since the last "audio" read and empties the log in doing so. A second
// call counts afresh, and a test reads the log once beforehand to drop earlier clicks.
int clicks(GameHarness& h) {
    int n = 0;
    for (const auto& c : h.query("audio"))
        if (c["call"] == "play" && c["channel"] == 8) ++n;
    return n;
}

// The digit keys type the challenge as taps on the keypad do: the same
// words, the shake on a wrong entry, nothing typed while it shakes. Then the
// simulator's "b" closes the options panel the gate let the parent into.
TEST(DesktopKeys, DigitsTypeOnTheGateAndBClosesTheOptionsPanel) {
    GameHarness h;
    h.advance(kTitleReady);
    h.run(tap(nodesNamed(h.query("dump"), "openParentsMenu").at(0)) + "advance 1200\n");
    ASSERT_EQ(h.state()["currentState"], "parentalGate");
    const auto challenge = h.game.gate().challenge();

    auto wrong = challenge;
    // One changed digit makes the entry wrong whatever the challenge is, and the remainder keeps
    // it a single digit: 9, 4, 2 becomes 0, 4, 2.
    wrong[0] = (wrong[0] + 1) % 10;
    h.query("audio");
    h.run(typed(wrong, false));
    EXPECT_EQ(slots(h), std::to_string(wrong[0]) + std::to_string(wrong[1]) + std::to_string(wrong[2]));
    EXPECT_EQ(clicks(h), 3) << "each digit clicks as a tap does";
    // The three strokes take about 102 ms, so they fall within the shake. The slots are cleared by
    // the time a further 800 ms have run.
    h.run(typed({1, 2, 3}, false));
    EXPECT_EQ(slots(h).size(), 3u) << "nothing is typed while the panel shakes";
    h.advance(800);
    EXPECT_EQ(slots(h), "");
    EXPECT_EQ(h.game.gate().challenge(), challenge) << "the same challenge stays";
    EXPECT_EQ(h.state()["currentState"], "parentalGate");

    // The right answer goes in with keypad codes where the wrong one used the number row, so both
    // sets of keys are tried.
    h.run(typed(challenge, true) + "advance 2500\n");
    ASSERT_EQ(h.state()["currentState"], "parentsMenu");
    ASSERT_TRUE(h.state()["buttonsActive"]);
    h.run(press("b", SDLK_b) + "advance 2000\n");
    EXPECT_EQ(h.state()["currentState"], "title");
    EXPECT_FALSE(nodesNamed(h.query("dump"), "musicOn").at(0)["visible"]) << "the panel is closed";
}

TEST(DesktopKeys, DigitsOutsideTheGateTypeNothingThere) {
    GameHarness h;
    h.advance(kTitleReady);
    h.run(tap(nodesNamed(h.query("dump"), "openParentsMenu").at(0)) + "advance 1200\n");
    h.run("touch began 256 20\nadvance 17\ntouch ended 256 20\nadvance 2000\n");  // outside: the gate closes
    ASSERT_EQ(h.state()["currentState"], "title");
    // Asks the gate directly, past the key handling: a closed gate must refuse the digit by itself
    // and say so with false.
    EXPECT_FALSE(h.game.gate().typeDigit(4));
    EXPECT_EQ(slots(h), "");
}

TEST(DesktopKeys, TheSimulatorsBIsTheBackButtonOnTheCarousel) {
    GameHarness h;
    h.advance(kTitleReady);
    h.run(press("enter", SDLK_RETURN));
    h.advance(kCarouselReady);
    h.run(press("right", SDLK_RIGHT) + "advance 1000\n");
    // The carousel has to stand past its first item here, or the check on showRateInline could not
    // tell the two ways back to the title apart.
    ASSERT_EQ(h.state()["itemIndex"], 1);
    h.run(press("b", SDLK_b));
    EXPECT_EQ(h.state()["currentState"], "title");
    EXPECT_FALSE(h.state()["showRateInline"]) << "as the back button, not the way past the first item";
    EXPECT_FALSE(h.state()["titleCanPlay"]);
}

TEST(DesktopKeys, EscapeOrBackspaceInASceneIsTheBackControl) {
    for (const int code : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        SCOPED_TRACE(code);
        HarnessOptions o;
        o.scene = 3;
        GameHarness h(o);
        h.advance(2000);  // the intro: the bar takes nothing yet, nor its keys
        // Had this early press been taken, the scene would be on its way out and the two
        // assertions after the wait would fail.
        h.run(press("escape", code));
        h.advance(kSceneReady - 2000);
        ASSERT_EQ(h.state()["currentState"], "game");
        ASSERT_TRUE(h.state()["buttonsActive"]);

        h.query("audio");
        h.run(press("escape", code));
        EXPECT_EQ(clicks(h), 1) << "the back control's click";
        EXPECT_FALSE(h.state()["buttonsActive"]);
        EXPECT_TRUE(nodesNamed(h.query("dump"), "bgWhite").size() == 1u) << "the white cover fades in";
        h.advance(kCarouselReady);
        EXPECT_EQ(h.state()["currentState"], "select");
        // itemIndex is a position in the carousel and not a scene number, so the scene is found
        // through the item's levelID.
        EXPECT_EQ(h.game.carousel().items().at(h.state()["itemIndex"].get<int>()).levelID, 3)
            << "back on the scene just played";
    }
}

TEST(DesktopKeys, CtrlQEndsTheProgramFromAnyScreen) {
    struct Case {
        const char* screen;
        std::function<void(GameHarness&)> goThere;
    };
    const Case cases[] = {
        {"title", [](GameHarness& h) { h.advance(kTitleReady); }},
        {"carousel",
         [](GameHarness& h) {
             h.advance(kTitleReady);
             h.run(press("enter", SDLK_RETURN) + "advance 2500\n");
         }},
        {"gate",
         [](GameHarness& h) {
             h.advance(kTitleReady);
             h.run(tap(nodesNamed(h.query("dump"), "openParentsMenu").at(0)) + "advance 1200\n");
         }},
        {"scene",
         [](GameHarness& h) {
             h.advance(kTitleReady);
             // The first Enter leaves the title for the carousel, the second opens the scene, and
             // the long wait covers its intro.
             h.run(press("enter", SDLK_RETURN) + "advance 2500\n" + press("enter", SDLK_RETURN) + "advance 12000\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        GameHarness h;
        c.goThere(h);
        const std::string there = h.state()["currentState"];
        // The "state" line would give a reply if the script went on, so an empty result shows that
        // it stopped at the key.
        EXPECT_TRUE(h.run("key down q 113 ctrl\nstate\n").empty()) << "nothing runs after it";
        EXPECT_TRUE(h.platform.quitRequested());
        EXPECT_EQ(h.state()["currentState"], there) << "it changes nothing on the way out";
    }
    GameHarness h;
    h.advance(kTitleReady);
    h.run("key down q 113\nadvance 17\nkey up q 113\n");
    EXPECT_FALSE(h.platform.quitRequested()) << "q alone is any other key";
    EXPECT_EQ(h.state()["currentState"], "select");
}

TEST(DesktopKeys, CtrlQEndsTheHeadlessProgram) {
    TempDir dir;
    // If the key were ignored, "state" would print currentState and "quit" would still end the run
    // normally. The exit code alone therefore proves nothing, and the output is searched as well.
    dir.write("script.txt", "advance 5500\nkey down q 113 ctrl\nstate\nquit\n");
    const auto [status, output] = runBinary("--headless --script " + dir.file("script.txt"));
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("currentState"), std::string::npos) << output;
}

TEST(DesktopKeys, TheDriverTakesCtrlAndRefusesOtherModifiers) {
    GameHarness h;
    for (const char* line : {"key down q 113 shift", "key down q alt"}) {
        SCOPED_TRACE(line);
        const auto reply = h.run(line);
        ASSERT_EQ(reply.size(), 1u);
        EXPECT_TRUE(reply[0].contains("error"));
    }
    // One reply means that "state" still ran: the line was accepted, yet it did not end the
    // program as the same key with code 113 does.
    EXPECT_EQ(h.run("key down q ctrl\nstate\n").size(), 1u) << "without its code the key is not q";
}

}  // namespace
}  // namespace tb::testing
