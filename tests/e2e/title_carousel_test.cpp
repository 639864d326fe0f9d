// SPDX-License-Identifier: GPL-2.0-or-later
// The way in, as a child goes: the title with its sky, animals and girl, the
// play logo, the carousel's drags and taps, a scene and the way back.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Plays the way from the title through the carousel into a scene and back, using simulated
// touches, keys and remote events, and checks the game's state, node tree, audio log and strip
// position. Fixture tests start with a fresh game and share helpers that turn taps and drags into
// touch scripts; the standalone tests build their own game where they need another store, saved
// data or replaced hooks. Waits are written out because fades, springs and control activation need
// game time. Reading the audio log empties it, so tests often read it once just to discard earlier
// sounds.
constexpr double kTitleReady = 5500;   // the title's controls are active by then
constexpr double kPlayX = 256, kPlayY = 345;  // the PLAY part of the logo
constexpr double kMiddleY = 192;

// Coordinates for a touch command; to_string writes six decimals, so 256 and 192 become
// "256.000000 192.000000".
std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

class Way : public ::testing::Test {
protected:
    // No time passes after the lift, so a check right after a tap sees what the lift itself
    // changed, before any transition has run.
    void tap(double x, double y) { h.run("touch began " + at(x, y) + "\nadvance 17\ntouch ended " + at(x, y) + "\n"); }
    // A finger put down in the middle, moved by dx over a few frames and lifted.
    void drag(double dx) {
        const double x0 = 256;
        std::string script = "touch began " + at(x0, kMiddleY) + "\nadvance 17\n";
        // Four equal steps, so a dx of -90 from 256 visits 233.5, 211, 188.5 and 166.
        for (int i = 1; i <= 4; ++i) script += "touch moved " + at(x0 + dx * i / 4, kMiddleY) + "\nadvance 17\n";
        // The lift is at the last moved point and adds no distance, so dx alone decides whether
        // the carousel steps. The strip has had no time to spring when this returns.
        script += "touch ended " + at(x0 + dx, kMiddleY) + "\n";
        h.run(script);
    }
    // Expects a game that has not been advanced yet, since the first wait counts from the start.
    // The second lets the carousel arrive and its controls become active.
    void toCarousel() {
        h.advance(kTitleReady);
        tap(kPlayX, kPlayY);
        h.advance(2500);
    }
    // Each call returns only what was logged since the previous read, so a caller needing two
    // stretches of time must join them.
    std::vector<nlohmann::json> audio() {
        auto log = h.query("audio");
        return {log.begin(), log.end()};
    }
    // Keeps the order of playing and repeats, so comparing with a one-element list also proves
    // that the sound played just once.
    static std::vector<std::string> played(const std::vector<nlohmann::json>& log, int channel) {
        std::vector<std::string> files;
        for (const auto& c : log)
            if (c["call"] == "play" && c["channel"] == channel) files.push_back(c["sound"].get<std::string>());
        return files;
    }
    // The chosen item changes at the lift, while the strip needs time to follow; centredIndex is
    // therefore compared only after a wait.
    int itemIndex() { return h.state()["itemIndex"].get<int>(); }
    int centredIndex() { return h.game.carousel().centredIndex(); }

    // Building the game already starts its audio, so the log has content before the first advance.
    GameHarness h;
};

TEST_F(Way, TheTitleAtFiveAndAHalfSecondsIsComplete) {
    const auto log = audio();  // from the platform's start
    h.advance(kTitleReady);
    const auto log2 = audio();
    // The tune starts before the first read and the greeting may come after it, so both parts are
    // needed for the checks below.
    std::vector<nlohmann::json> all(log);
    all.insert(all.end(), log2.begin(), log2.end());

    const auto state = h.state();
    EXPECT_EQ(state["currentState"], "title");
    EXPECT_TRUE(state["buttonsActive"]);
    const auto tree = h.query("dump");
    const auto play = nodesNamed(tree, "play");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_TRUE(play[0]["visible"]);
    EXPECT_NEAR(play[0]["alpha"].get<double>(), 1, 1e-9);
    EXPECT_TRUE(nodesNamed(tree, "sun").at(0)["visible"]);
    EXPECT_TRUE(nodesNamed(tree, "cloud1").at(0)["visible"]);
    EXPECT_TRUE(nodesNamed(tree, "cloud2").at(0)["visible"]);
    EXPECT_TRUE(nodesNamed(tree, "bgGround").at(0)["visible"]);

    const auto layer = nodesNamed(tree, "titleAnimationGroup").at(0);
    EXPECT_TRUE(layer["visible"]);
    // The comparison is ordered: each animal must be directly followed by its own eyelids.
    std::vector<std::string> names;
    for (const auto& child : layer["children"]) names.push_back(child["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"titleChicken", "titleChickenEyelids", "titleCow", "titleCowEyelids",
                                               "titleGoat", "titleGoatEyelids", "titlePig", "titlePigEyelids",
                                               "titleSheep", "titleSheepEyelids"}));

    const auto girl = nodesNamed(tree, "charFigure").at(0);
    EXPECT_TRUE(girl["visible"]);
    // This puts the figure's origin at -103, which alone does not show whether she is in view; the
    // bounds of her head settle that.
    EXPECT_NEAR(girl["y"].get<double>(), 192 - 295, 0.1) << "risen to her standing height";
    const auto head = nodesNamed(tree, "girl_head").at(0);
    EXPECT_GT(head["bounds"][1].get<double>(), 0) << "her head is on screen";

    bool musicLoops = false;
    // A loops value of -1 means endless repetition, so a single playing of the tune would not
    // pass.
    for (const auto& c : all)
        if (c["call"] == "play" && c["channel"] == 1 && c["sound"] == "tillowby/Audio/oxAndMouseMelody.mp3" &&
            c["loops"] == -1)
            musicLoops = true;
    EXPECT_TRUE(musicLoops);
    EXPECT_EQ(played(all, 7), std::vector<std::string>{"tillowby/Audio/title1.mp3"});
    EXPECT_FALSE(h.state()["titleCanPlay"]);
}

TEST_F(Way, PlayThenASceneThenBackToTheSameItemThenTheTitleAgain) {
    h.advance(kTitleReady);
    tap(kPlayX, 150);  // above the PLAY button, on the logo's word
    // The state changes at the lift itself; only the controls need the wait that follows.
    EXPECT_EQ(h.state()["currentState"], "select") << "the whole logo is the control";
    h.advance(2500);
    EXPECT_TRUE(h.state()["buttonsActive"]);
    EXPECT_TRUE(nodesNamed(h.query("dump"), "play").empty()) << "the title controls are gone";

    // Two steps right with the edge band, then the middle band opens it.
    const double right = h.state()["screenEdgeX"].get<double>() - 40;
    // Each tap in the edge band moves one item, from 0 to 1 to 2. The waits let the strip reach
    // the item before centredIndex is read.
    tap(right, kMiddleY);
    h.advance(1200);
    tap(right, kMiddleY);
    h.advance(1200);
    EXPECT_EQ(itemIndex(), 2);
    EXPECT_EQ(centredIndex(), 2);
    tap(256, kMiddleY);
    auto state = h.state();
    EXPECT_EQ(state["currentState"], "game");
    // Items count from 0 and levels from 1, so item 2 opens level 3.
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["imageID"], 9);
    EXPECT_EQ(state["imageDesc"], "The Pig Pen");
    h.advance(8000);
    EXPECT_TRUE(h.game.play().isOpen());
    EXPECT_TRUE(h.state()["buttonsActive"]);

    // The scene's back control.
    audio();
    // The point is measured from the safe area's corner, where the back control sits, so it does
    // not depend on the screen's size.
    tap(h.state()["safeLeftX"].get<double>() + 20, h.state()["safeTopY"].get<double>() + 10);
    h.advance(1500);
    state = h.state();
    EXPECT_EQ(state["currentState"], "select");
    EXPECT_TRUE(state["buttonsActive"]);
    EXPECT_EQ(state["itemIndex"], 2);
    EXPECT_EQ(centredIndex(), 2);
    const auto tree = h.query("dump");
    EXPECT_TRUE(nodesNamed(tree, "bgGround").at(0)["visible"]);
    // Five animals and their five pairs of eyelids.
    EXPECT_EQ(nodesNamed(tree, "titleAnimationGroup").at(0)["children"].size(), 10u) << "the animals are back";
    // Name clips alternate between channels 9 and 10, and selectChannel holds the one to be used
    // next. If it is 9, the last clip went to 10; if it is 10, the last clip went to 9.
    EXPECT_EQ(played(audio(), 9 + (h.state()["selectChannel"].get<int>() == 9 ? 1 : 0)),
              std::vector<std::string>{"tillowby/Audio/thePigPen.mp3"})
        << "the item's name is said again";

    // The carousel's back button: the title again, with the later greeting.
    tap(h.state()["safeLeftX"].get<double>() + 27, h.state()["safeTopY"].get<double>() + 22);
    EXPECT_EQ(h.state()["currentState"], "title");
    EXPECT_FALSE(h.state()["showRateInline"]);
    h.advance(2000);
    EXPECT_TRUE(h.state()["buttonsActive"]);
    // The log was last emptied in the carousel, so the first greeting cannot appear here.
    EXPECT_EQ(played(audio(), 7), std::vector<std::string>{"tillowby/Audio/title2.mp3"});
    EXPECT_FALSE(nodesNamed(h.query("dump"), "play").empty()) << "the title controls are rebuilt";
}

TEST_F(Way, DragsAndTapsMoveTheCarouselByItsRules) {
    toCarousel();
    // The edge bands are reached from the real screen edges, which can lie outside the 0 to 512
    // area that has 256 as its middle.
    const double edge = h.state()["screenEdgeX"].get<double>(), left = h.state()["screenLeftX"].get<double>();
    struct Step {
        const char* what;
        double dx;        // a drag, or 0 for the tap below
        double tapX, tapY;
        int expected;
    };
    // Each step starts from the item the last one left.
    const Step steps[] = {
        {"a drag of 40 to the left settles back", -40, 0, 0, 0},
        {"a drag of 69 to the right settles back", 69, 0, 0, 0},
        {"a drag beyond 70 moves one item", -90, 0, 0, 1},
        {"however far the finger goes", -600, 0, 0, 2},
        {"a drag of 65 to the right settles back", 65, 0, 0, 2},
        {"a tap in the right edge band steps on", 0, edge - 30, kMiddleY + 140, 3},
        {"a tap in the left edge band steps back", 0, left + 30, kMiddleY - 90, 2},
        {"a tap below the middle band does nothing on a scene", 0, 256, kMiddleY + 120, 2},
        {"a tap above the bands does nothing", 0, edge - 30, kMiddleY - 110, 2},
        {"a drag of 200 to the right moves back one", 200, 0, 0, 1},
    };
    // The expected items form a chain, so steps cannot be reordered or dropped alone: -90 leads to
    // 1, -600 to 2, the right tap to 3, the left tap back to 2 and the drag of 200 to 1.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.dx != 0) drag(s.dx);
        else tap(s.tapX, s.tapY);
        // Checked for each step, so none of these drags and taps may open a scene or fall back to
        // the title.
        EXPECT_EQ(h.state()["currentState"], "select");
        EXPECT_EQ(itemIndex(), s.expected);
        h.advance(1500);  // the strip springs to rest
        EXPECT_EQ(centredIndex(), s.expected);
        // Items are 366 units apart, so item 2 rests at -732. The tiny tolerance means the spring
        // must end exactly on the item and not just near it.
        EXPECT_NEAR(h.game.carousel().stripX(), -366.0 * s.expected, 1e-9);
    }

    // The last item stays the last.
    for (int i = 0; i < 12; ++i) {
        // From item 1, eight taps reach the last item, index 9; the other four push against the
        // end and must change nothing.
        tap(edge - 30, kMiddleY);
        h.advance(100);
    }
    EXPECT_EQ(itemIndex(), static_cast<int>(h.game.carousel().items().size()) - 1);
    EXPECT_EQ(h.game.carousel().items().size(), 10u) << "the nine scenes and the promotion card";

    // Back on the first item, one more step back returns to the title.
    for (size_t i = 1; i < h.game.carousel().items().size(); ++i) {
        // Nine drags beyond 70 lead from index 9 to 0. The short waits show that a step counts
        // even while the strip is still moving.
        drag(120);
        h.advance(100);
    }
    EXPECT_EQ(itemIndex(), 0);
    h.advance(1500);
    drag(120);
    EXPECT_EQ(h.state()["currentState"], "title");
    // Leaving by a drag and leaving by the back button both end at the title but differ in this
    // flag, which the back button clears.
    EXPECT_TRUE(h.state()["showRateInline"]) << "only the back button takes the review card away";
    h.advance(2000);
    EXPECT_TRUE(h.state()["buttonsActive"]);
    EXPECT_TRUE(h.game.carousel().items().empty()) << "the carousel is taken down";
}

// The window losing the input mid-drag ends the touch as cancelled.
TEST_F(Way, ACancelledTouchSettlesTheStripAsALiftDoes) {
    toCarousel();
    // A dx of 0 sends no move at all and stands for a tap. The expected items again follow on from
    // each other: 0, 1, 1, 0.
    struct Step {
        const char* what;
        double dx;
        int expected;
    };
    const Step steps[] = {
        {"a short drag settles back", -40, 0},
        {"a drag beyond 70 moves one item", -120, 1},
        {"a cancelled tap in the middle band opens nothing", 0, 1},
        {"a drag back beyond 70 moves back one", 150, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        std::string script = "touch began " + at(256, kMiddleY) + "\nadvance 17\n";
        if (s.dx != 0) script += "touch moved " + at(256 + s.dx, kMiddleY) + "\nadvance 17\n";
        // The touch is cancelled where the finger last was, so the distance judged is the full dx,
        // as with a lift.
        h.run(script + "touch cancelled " + at(256 + s.dx, kMiddleY) + "\n");
        EXPECT_EQ(itemIndex(), s.expected);
        // The state is read after the wait, so a scene that opened late from the cancelled tap
        // would be noticed too.
        h.advance(1500);
        EXPECT_EQ(h.state()["currentState"], "select");
        EXPECT_NEAR(h.game.carousel().stripX(), -366.0 * s.expected, 1e-9) << "the strip rests on its item";
    }
    // Later drags follow the finger from where they begin, not from the cancelled one.
    drag(-90);
    // The cancelled drag went 150 to the right. Had that carried over, this drag of -90 would have
    // come to 60, under the limit of 70, and the item would have stayed 0.
    EXPECT_EQ(itemIndex(), 1);
}

TEST_F(Way, NameClipsAlternateAndStopTheGreeting) {
    h.advance(kTitleReady);
    audio();
    tap(kPlayX, kPlayY);
    h.advance(2500);
    const double edge = h.state()["screenEdgeX"].get<double>();
    tap(edge - 30, kMiddleY);
    h.advance(1500);
    tap(edge - 30, kMiddleY);
    h.advance(1500);
    const auto log = audio();
    // Channel and file are kept together in order, so the test covers both which names are said
    // and how the channels take turns: once on arrival and once for each step.
    std::vector<std::pair<int, std::string>> names;
    bool greetingStopped = false;
    for (const auto& c : log) {
        // Channel 7 carries the title's greeting, which must be cut off on the way into the
        // carousel so that it does not talk over the item names.
        if (c["call"] == "stop" && c["channel"] == 7) greetingStopped = true;
        if (c["call"] == "play" && (c["channel"] == 9 || c["channel"] == 10))
            names.emplace_back(c["channel"].get<int>(), c["sound"].get<std::string>());
    }
    EXPECT_TRUE(greetingStopped);
    const std::vector<std::pair<int, std::string>> expected = {{9, "tillowby/Audio/theBarnyard.mp3"},
                                                               {10, "tillowby/Audio/goneFishin.mp3"},
                                                               {9, "tillowby/Audio/thePigPen.mp3"}};
    EXPECT_EQ(names, expected);
}

TEST_F(Way, ControlsWaitForTheTitleToSettle) {
    h.advance(2500);  // the title has begun, its controls are not active yet
    EXPECT_EQ(h.state()["currentState"], "title");
    tap(kPlayX, kPlayY);
    EXPECT_EQ(h.state()["currentState"], "title");
    h.advance(600);  // still fading in
    tap(kPlayX, kPlayY);
    EXPECT_EQ(h.state()["currentState"], "title");
    // With the two taps of 17 ms each, the last tap comes at about 4134 ms, well before
    // kTitleReady, which leaves the other tests a margin.
    h.advance(1000);
    tap(kPlayX, kPlayY);
    EXPECT_EQ(h.state()["currentState"], "select");
    // The carousel's controls start inactive in turn, until the change of screen has finished.
    EXPECT_FALSE(h.state()["buttonsActive"]);
}

TEST(TitleOptions, TheOptionsButtonNamesItsTargetAndAsksForTheGate) {
    GameHarness h;
    int gateOpened = 0;
    // The replacement only counts calls and shows no gate, which is why the state must still be
    // the title after the press.
    h.game.title().seams.openParentalGate = [&] { ++gateOpened; };
    h.advance(kTitleReady);
    const auto button = nodesNamed(h.query("dump"), "openParentsMenu").at(0);
    EXPECT_NEAR(button["x"].get<double>(), h.state()["safeRightX"].get<double>() - 65, 1e-3);
    const double x = button["x"], y = button["y"];
    h.query("audio");
    // Down and up come without any time between them, so the button has to work within a single
    // frame.
    h.run("touch began " + at(x, y) + "\ntouch ended " + at(x, y) + "\n");
    EXPECT_EQ(h.state()["nextScene"], "parentsMenu");
    EXPECT_EQ(gateOpened, 1);
    EXPECT_EQ(h.state()["currentState"], "title");
    bool click29 = false;
    for (const auto& c : h.query("audio"))
        if (c["call"] == "play" && c["channel"] == 29) click29 = true;
    EXPECT_TRUE(click29);
}

TEST(TitleOnTV, NoOptionsOrBackButtonAndAnyKeyPlays) {
    HarnessOptions o;
    o.store = "Amazon FTV";
    GameHarness h(o);
    h.advance(kTitleReady);
    const auto tree = h.query("dump");
    // The button still exists on a TV but is hidden; at(0) would throw if it had not been built.
    EXPECT_FALSE(nodesNamed(tree, "openParentsMenu").at(0)["visible"]);
    // The key is handed straight to the title's handler, whose return value tells whether it used
    // the key. The carousel keys below go through the platform's event queue.
    EXPECT_TRUE(h.game.title().buttonTouched(MenuInput::remoteKey({{"keyName", "select"}, {"phase", "began"}})));
    EXPECT_EQ(h.state()["currentState"], "select");
    h.advance(2500);
    EXPECT_FALSE(nodesNamed(h.query("dump"), "back").at(0)["visible"]);
    // The remote steps through the carousel, and "left" on the first item is the way back.
    h.game.app().platform.events.post("onFTVKey", {{"keyName", "right"}, {"phase", "ended"}});
    EXPECT_EQ(h.state()["itemIndex"], 1);
    // The first "left" returns from item 1 to item 0, and only the second, pressed on the first
    // item, leaves for the title.
    h.game.app().platform.events.post("onFTVKey", {{"keyName", "left"}, {"phase", "ended"}});
    h.game.app().platform.events.post("onFTVKey", {{"keyName", "left"}, {"phase", "ended"}});
    EXPECT_EQ(h.state()["currentState"], "title");
}

TEST(TitleKeys, RawKeysFollowTheirRules) {
    struct Case {
        const char* store;
        Screen state;
        const char* phase;
        const char* key;
        const char* stateAfter;
        bool handled;
    };
    const Case cases[] = {
        {"Google Play", Screen::title, "down", "a", "select", true},
        {"Google Play", Screen::title, "down", "menu", "title", false},
        {"Google Play", Screen::title, "up", "a", "title", false},
        {"Google Play", Screen::parentsMenu, "down", "back", "parentsMenu", false},
        {"Amazon", Screen::parentsMenu, "down", "buttonB", "parentsMenu", true},
        {"Google Play", Screen::parentsMenu, "down", "left", "parentsMenu", false},
    };
    // On the title only a key going down plays, and "menu" is left alone. In the parents' menu
    // both "back" and "buttonB" close it, yet in these cases only "buttonB" on the Amazon store is
    // reported as handled.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + screenName(c.state) + " " + c.phase + " " + c.key);
        HarnessOptions o;
        o.store = c.store;
        // A new game for each case, so a screen or flag changed by one case cannot affect the
        // next.
        GameHarness h(o);
        int closed = 0;
        h.game.title().seams.closeParentsMenu = [&] { ++closed; };
        h.advance(kTitleReady);
        // Puts the screen in place directly, after the title has settled, without walking through
        // the gate. The replaced closing hook only counts, so the state stays parentsMenu even
        // when the close is asked for.
        h.game.app().screens.show(c.state);
        const bool handled = h.game.title().buttonTouched(MenuInput::key({c.phase, c.key, 0}));
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(h.state()["currentState"], c.stateAfter);
        const bool back = std::string(c.key) == "back" || std::string(c.key) == "buttonB";
        EXPECT_EQ(closed, back ? 1 : 0);
        if (back) {
            EXPECT_FALSE(h.state()["titleCanPlay"]);
        }
    }
}

TEST(TitleMusic, MusicSwitchedOffStartsTheTuneSilent) {
    TempDir documents;
    // Must be written before the game is built, because the tune starts during construction and
    // the setting has to be known by then.
    documents.write("savedData.txt", R"({"enableSounds": true, "enableMusic": false, "enablePromo": true,
        "appOpenNum": 1, "convertedStickers": true, "convertedFavorite": true})");
    GameHarness h({}, &documents);
    const auto log = h.query("audio");
    bool played = false, silenced = false;
    for (const auto& c : log) {
        if (c["call"] == "play" && c["channel"] == 1 && c["loops"] == -1) played = true;
        // Silence counts only after the tune has started: with music off it still plays in its
        // endless loop, but at volume 0.
        if (played && c["call"] == "volume" && c["channel"] == 1 && c["volume"] == 0) silenced = true;
    }
    EXPECT_TRUE(played);
    EXPECT_TRUE(silenced);
}

}  // namespace
}  // namespace tb::testing

namespace tb::testing {
namespace {

TEST(CarouselCards, APromotionCardWhenReadyTakesTheLastPlaceAndAsksForTheGate) {
    GameHarness h;
    int gateOpened = 0;
    // Set before leaving the title, since the list of items is built on the way into the carousel
    // and is empty while the title shows.
    h.game.carousel().cards.promotionReady = [] { return true; };
    h.game.title().seams.openParentalGate = [&] { ++gateOpened; };
    h.advance(kTitleReady);
    h.run("touch began 256 345\ntouch ended 256 345\nadvance 2500\n");
    const auto& items = h.game.carousel().items();
    // The count is the same ten as without a ready promotion, so only the last item's own values
    // show which card took the place.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.back().world, "World0");
    EXPECT_EQ(items.back().levelID, 30);
    // Jumps straight to the last index instead of tapping nine times; the wait lets the carousel
    // follow.
    h.game.app().state.itemIndex = 9;
    h.advance(2000);
    h.query("audio");
    h.advance(17);
    EXPECT_FALSE(h.game.carousel().ribbonFront->isVisible);
    EXPECT_EQ(h.game.carousel().menuTitleText->text(), "");
    // The same tap in the middle that opens a scene elsewhere must here only name the target and
    // ask for the gate.
    h.run("touch began 256 192\ntouch ended 256 192\n");
    EXPECT_EQ(h.state()["nextScene"], "selectableChar");
    EXPECT_EQ(gateOpened, 1);
    EXPECT_EQ(h.state()["currentState"], "select") << "no scene opens";
}

}  // namespace
}  // namespace tb::testing
