// SPDX-License-Identifier: GPL-2.0-or-later
// The grown-ups' side as a parent and a child meet it: the options button, the
// parental gate, the options panel and its switches, the rate prompt and the
// review card on the openings that offer them, and random taps that must
// never open an outside address.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "parents/parental_gate.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Drives the whole game through a scripted harness and checks which screen it is on, what it
// saved, which sounds it played and which addresses it opened. A test seeds a save file if it
// needs one, starts the game, sends touches or keys at fixed or looked-up positions, and advances
// the clock by hand. Time moves only through these advances, so the waits have to outlast the
// transitions before the next touch. The saved opening count is raised by the start itself, and
// that decides which rating offers appear. Audio and address queries return what happened since
// the previous query, so reading one also clears it.
constexpr double kTitleReady = 5500;
constexpr double kCx = 256, kCy = 192;

std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

// Each test gets its own fixture object, so the documents directory and the game start fresh every
// time. Nothing runs until start() is called, and the helpers that use h need it first.
class Parents : public ::testing::Test {
protected:
    // Merges the given keys over the default settings and writes the file before the harness is
    // built, because the opening count is read and raised during startup: a saved 39 makes this
    // the fortieth opening. With null no file is written, which gives a first launch.
    void start(const nlohmann::json& saved = nullptr, HarnessOptions o = {}) {
        if (!saved.is_null()) {
            auto data = nlohmann::json::parse(TempDir::readFile(o.resources + "/parentsDefaults.txt"));
            data.update(saved);
            documents.write("savedData.txt", data.dump());
        }
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(kTitleReady);
    }
    void tap(double x, double y) {
        h->run("touch began " + at(x, y) + "\nadvance 17\ntouch ended " + at(x, y) + "\nadvance 17\n");
    }
    // Takes the first node of that name from a fresh dump. at(0) throws when there is none, so
    // tests for absence call nodesNamed() and check for empty instead.
    nlohmann::json node(const std::string& name) { return nodesNamed(h->query("dump"), name).at(0); }
    // Taps the middle of the node's bounds, which are stored as two opposite corners: x at indexes
    // 0 and 2, y at 1 and 3. Looking them up each time keeps the tests independent of layout
    // changes.
    void tapNode(const std::string& name) {
        const auto b = node(name)["bounds"];
        tap((b[0].get<double>() + b[2].get<double>()) / 2, (b[1].get<double>() + b[3].get<double>()) / 2);
    }
    // The pad has two rows of five, 1 to 5 above and 6 to 9 then 0 below, spaced 54 apart. Digit 7
    // has index 6, so column 6 % 5 - 2 = -1 gives x = 202, and the lower row gives y = 192 + 78.5
    // + 27 = 297.5.
    static std::pair<double, double> keyAt(int digit) {
        const int i = digit == 0 ? 9 : digit - 1;
        return {kCx + (i % 5 - 2) * 54, kCy + 78.5 + (i < 5 ? -27 : 27)};
    }
    void type(std::array<int, 3> digits) {
        for (int d : digits) tap(keyAt(d).first, keyAt(d).second);
    }
    // Works only from the title, where the options button is; the wait lets the gate finish
    // appearing before digits are typed.
    void openGate() {
        tapNode("openParentsMenu");
        h->advance(1200);
    }
    // Reads the digits straight from the gate object rather than from the words on screen, then
    // waits long enough for whatever follows the gate to settle.
    void passGate() {
        type(h->game.gate().challenge());
        h->advance(2500);
    }
    std::string state() { return h->state()["currentState"]; }
    // Joins the three digit slots from left to right. Unfilled slots add nothing, so an empty
    // result means that no digit is entered.
    std::string slots() {
        std::string s;
        for (int i = 1; i <= 3; ++i) s += node("gateNumber" + std::to_string(i))["text"].get<std::string>();
        return s;
    }
    nlohmann::json savedFile() { return nlohmann::json::parse(documents.read("savedData.txt")); }
    // Addresses opened since the last call. A test that expects none later must first have read
    // the ones it caused.
    std::vector<std::string> urls() { return h->query("urls").get<std::vector<std::string>>(); }

    // Declared before h so that it is destroyed after it: the harness holds a pointer to this
    // directory.
    TempDir documents;
    std::unique_ptr<GameHarness> h;
};

TEST_F(Parents, TheGateOpensOnTheDigitsShownAndShakesOnOthers) {
    start();
    openGate();
    EXPECT_EQ(state(), "parentalGate");
    EXPECT_EQ(h->state()["prevState"], "title");
    const auto challenge = h->game.gate().challenge();
    EXPECT_EQ(node("gateNumberWords")["text"], ParentalGate::wordsFor(challenge));
    EXPECT_EQ(ParentalGate::wordsFor({0, 0, 5}), "ZERO ZERO FIVE");
    EXPECT_EQ(ParentalGate::wordsFor({4, 0, 7}), "FOUR ZERO SEVEN");

    // The right digits in the wrong order (or any others) fail.
    auto wrong = challenge;
    // Swapping equal outer digits would leave the challenge correct, so the last one is changed
    // first: 4 0 4 becomes 4 0 5, then 5 0 4 after the swap. The modulo turns 9 into 0 and keeps
    // it a single digit.
    if (wrong[0] == wrong[2]) wrong[2] = (wrong[2] + 1) % 10;
    std::swap(wrong[0], wrong[2]);
    type(wrong);
    EXPECT_EQ(slots().size(), 3u);
    h->advance(200);
    EXPECT_NE(node("parentalGateGroup")["x"].get<double>(), 0) << "the panel shakes";
    // Discards the clicks of the wrong digits, so that the check below sees only what happens
    // during the shake.
    h->query("audio");
    type({1, 2, 3});  // ignored while it shakes
    // The slots still show the rejected digits here; they are cleared only when the shake is over.
    EXPECT_EQ(slots(), std::to_string(wrong[0]) + std::to_string(wrong[1]) + std::to_string(wrong[2]));
    for (const auto& c : h->query("audio")) EXPECT_NE(c["call"], "play") << "no click during the shake";
    h->advance(700);
    EXPECT_EQ(slots(), "");
    EXPECT_EQ(node("parentalGateGroup")["x"].get<double>(), 0);
    EXPECT_EQ(state(), "parentalGate");
    EXPECT_EQ(h->game.gate().challenge(), challenge) << "the same words stay";

    passGate();
    EXPECT_EQ(state(), "parentsMenu");
    EXPECT_TRUE(h->state()["buttonsActive"]);
    EXPECT_TRUE(node("musicOn")["visible"]);
    EXPECT_FALSE(node("parentalGateGroup")["visible"]);
}

// The second click of a double click on the options button lands outside the
// gate's box, on its blocker: the gate stays open, and only a later tap there closes it.
TEST_F(Parents, ADoubleClickOnTheOptionsButtonLeavesTheGateOpen) {
    start();
    const auto b = node("openParentsMenu")["bounds"];
    const double x = (b[0].get<double>() + b[2].get<double>()) / 2, y = (b[1].get<double>() + b[3].get<double>()) / 2;
    tap(x, y);
    h->advance(150);
    tap(x, y);
    h->advance(1200);
    EXPECT_EQ(state(), "parentalGate");
    EXPECT_TRUE(node("gateNumberWords")["visible"]);
    tap(x, y);
    h->advance(800);
    EXPECT_EQ(state(), "title");
}

// The box is not centred, so each side is probed on its own. A touch 145 left of centre is inside,
// while one 145 right of centre is outside and closes the gate.
TEST_F(Parents, ATouchOutsideTheLopsidedBoxClosesTheGate) {
    start();
    const struct {
        double x, y;
        bool closes;
    } cases[] = {
        {kCx - 145, kCy, false},  // the box reaches 150 to the left
        {kCx, kCy - 125, false},
        {kCx + 145, kCy, true},   // but only 140 to the right
        {kCx, kCy + 150, true},
        {kCx + 160, kCy - 144, true},  // the close mark
    };
    // Starts as 0 0 0, so the first round also requires a challenge other than that.
    std::array<int, 3> last{};
    for (const auto& c : cases) {
        openGate();
        EXPECT_NE(h->game.gate().challenge(), last) << "a fresh challenge each time (seeded run)";
        last = h->game.gate().challenge();
        tap(c.x, c.y);
        EXPECT_EQ(state(), c.closes ? "title" : "parentalGate") << c.x << "," << c.y;
        if (!c.closes) {
            // A point 172 above the centre lies outside the box, so the gate is closed in these
            // rounds too and the checks below hold for every case.
            tap(kCx, 20);
            ASSERT_EQ(state(), "title");
        }
        EXPECT_EQ(h->state()["prevState"], "parentalGate");
        EXPECT_FALSE(h->state()["buttonsActive"]);
        h->advance(420);
        EXPECT_TRUE(h->state()["buttonsActive"]) << "the title takes touches 400 ms later";
        // Waits for the gate to be fully gone before the next round opens it again.
        h->advance(1200);
    }
}

TEST_F(Parents, TheMusicSwitchActsAtOnceAndIsSavedAtOnce) {
    start();
    openGate();
    passGate();
    h->query("audio");
    tapNode("musicOn");
    bool silenced = false;
    // Each matching call overwrites the flag, so the last volume set on channel 1 decides, not
    // some earlier step of a fade.
    for (const auto& c : h->query("audio"))
        if (c["call"] == "volume" && c["channel"] == 1) silenced = c["volume"] == 0;
    EXPECT_TRUE(silenced);
    EXPECT_EQ(savedFile()["enableMusic"], false);
    EXPECT_TRUE(node("musicOff")["visible"]);
    EXPECT_FALSE(node("musicOn")["visible"]);

    tapNode("musicOff");
    bool audible = false;
    for (const auto& c : h->query("audio"))
        if (c["call"] == "volume" && c["channel"] == 1) audible = c["volume"] == 1;
    EXPECT_TRUE(audible);
    EXPECT_EQ(savedFile()["enableMusic"], true);
}

TEST_F(Parents, SoundAndPromotionSwitchesClickBeforeTheChange) {
    start();
    openGate();
    passGate();
    // Counts plays on channel 8 since the previous audio query. Each call empties the log, so the
    // bare call below only throws away the clicks made on the way to the panel.
    auto clicks = [&] {
        int n = 0;
        for (const auto& c : h->query("audio")) n += c["call"] == "play" && c["channel"] == 8;
        return n;
    };
    clicks();
    tapNode("soundOn");
    // The click is played while effects are still on, and only then is the setting changed. For
    // the same order of steps, switching them back on below makes no sound.
    EXPECT_EQ(clicks(), 1) << "switching effects off clicks";
    EXPECT_EQ(savedFile()["enableSounds"], false);
    tapNode("soundOff");
    EXPECT_EQ(clicks(), 0) << "switching them on is silent";
    tapNode("promoOn");
    EXPECT_EQ(savedFile()["enablePromo"], false);
}

TEST_F(Parents, PrivacyAndRatePagesOpenFromThePanelAndNowhereElse) {
    start();
    openGate();
    passGate();
    tapNode("privacyPolicy");
    tapNode("rateApp");
    // Read once into a variable, because a second query would come back empty.
    const auto opened = urls();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], h->game.settingsLua().privacyPolicy);
    EXPECT_EQ(opened[1], h->state()["rateThisAppURL"]);
    EXPECT_EQ(savedFile()["showRateUpfront"], false);
    EXPECT_EQ(state(), "parentsMenu") << "the panel stays open";

    tapNode("back");
    h->advance(2500);
    EXPECT_EQ(state(), "title");
    EXPECT_TRUE(h->state()["buttonsActive"]);
    EXPECT_FALSE(node("stripes")["visible"]);
    // Once the panel is closed its pass is gone.
    EXPECT_FALSE(h->game.app().links->open("https://example.com/"));
    EXPECT_TRUE(urls().empty());
}

// The desktop build (no --store, no --bundle) at the opening where a store
// build offers the rate prompt and the review card: neither comes, the title
// has no promotion button, the carousel no promotion card, the panel neither
// the privacy nor the rate button, and the rate reminder has no store page
// to show.
TEST_F(Parents, TheDesktopBuildOffersNoPromotionRatingOrOutsideLink) {
    HarnessOptions desktop;
    // An empty store name selects the desktop behaviour. The opening count is the one that brings
    // up the prompt in a store build, so its absence here is due to the build and not to the
    // count.
    desktop.store = "";
    start({{"appOpenNum", 39}}, desktop);
    EXPECT_EQ(h->state()["promoEnabled"], false);
    EXPECT_EQ(h->state()["bundleID"], "com.quillopgames.tillowbyfreetime");
    EXPECT_EQ(state(), "title") << "no rate prompt";
    const auto title = h->query("dump");
    EXPECT_TRUE(nodesNamed(title, "promo").empty());

    AlertLinkValues everyOpening;
    everyOpening.frequency = 1;
    // A frequency of 1 makes the reminder due on any opening, so only the rate address can be what
    // holds it back.
    h->game.alertLink().alertLink(false, everyOpening, h->game.app().version.rateURL);
    EXPECT_TRUE(h->state()["alert"].is_null()) << "no rate reminder";

    tap(256, 345);
    h->advance(2500);
    ASSERT_EQ(state(), "select");
    EXPECT_EQ(h->game.carousel().items().size(), 9u) << "the nine scenes, no review or promotion card";
    tapNode("back");
    h->advance(2500);

    openGate();
    passGate();
    ASSERT_EQ(state(), "parentsMenu");
    const auto panel = h->query("dump");
    EXPECT_TRUE(nodesNamed(panel, "privacyPolicy").empty());
    EXPECT_TRUE(nodesNamed(panel, "rateApp").empty());
    EXPECT_TRUE(urls().empty());
}

// Every return to the title must not leave another copy of the hidden panel behind. After the
// start and three round trips, one node of each name may exist.
TEST_F(Parents, OnePanelAfterManyReturnsToTheTitle) {
    start();
    for (int i = 0; i < 3; ++i) {
        tap(256, 345);  // play
        h->advance(2500);
        tapNode("back");
        h->advance(2500);
    }
    const auto tree = h->query("dump");
    EXPECT_EQ(nodesNamed(tree, "musicOn").size(), 1u);
    EXPECT_EQ(nodesNamed(tree, "stripes").size(), 1u);
    EXPECT_EQ(nodesNamed(tree, "rateApp").size(), 1u);
}

TEST_F(Parents, VariantsWithoutPromotionAndForTheSamsungStore) {
    const struct {
        const char* store;
        const char* bundle;
        size_t privacy, rate;
    } cases[] = {
        {"Google Play", "com.quillopgames.tillowbyfreetime", 0, 0},
        {"Samsung", "", 1, 0},
        {"iTunes", "", 1, 1},
    };
    // Each variant runs in its own harness without a documents directory. start() is not called,
    // so h stays null and the fixture's helpers cannot be used here.
    for (const auto& c : cases) {
        HarnessOptions o;
        o.store = c.store;
        o.bundle = c.bundle;
        GameHarness g(o);
        g.advance(kTitleReady);
        const auto tree = g.query("dump");
        EXPECT_EQ(nodesNamed(tree, "privacyPolicy").size(), c.privacy) << c.store;
        EXPECT_EQ(nodesNamed(tree, "rateApp").size(), c.rate) << c.store;
        EXPECT_EQ(nodesNamed(tree, "promoOn").size(), 1u);
    }
}

// The prompt comes before the title at this opening, and closing it must not use up the review
// card, which still sits at index 3 of the carousel.
TEST_F(Parents, OpeningFortyOffersThePromptAndTheReviewCard) {
    start({{"appOpenNum", 39}});
    EXPECT_EQ(state(), "RateMenu");
    EXPECT_TRUE(node("rateTopText")["visible"]);

    // The close mark gives a normal title.
    tap(kCx + 160, kCy - 144);
    h->advance(2000);
    EXPECT_EQ(state(), "title");
    EXPECT_TRUE(h->state()["buttonsActive"]);
    EXPECT_FALSE(node("rateTopText")["visible"]);

    tap(256, 345);
    h->advance(2500);
    const auto& items = h->game.carousel().items();
    ASSERT_GE(items.size(), 10u);
    EXPECT_EQ(items[3].imageID, "rate");
}

// The promotion switch governs only the carousel card. The prompt at startup is independent of it,
// so it has to be closed first here as well.
TEST_F(Parents, WithPromotionsOffThePromptStaysButTheCardGoes) {
    start({{"appOpenNum", 39}, {"enablePromo", false}});
    EXPECT_EQ(state(), "RateMenu");
    tap(kCx + 160, kCy - 144);
    h->advance(2000);
    tap(256, 345);
    h->advance(2500);
    for (const auto& it : h->game.carousel().items()) EXPECT_NE(it.imageID, "rate");
}

TEST_F(Parents, RatingFromThePromptOpensTheReviewPageOnceAndForGood) {
    start({{"appOpenNum", 4}});  // this start counts the fifth
    ASSERT_EQ(state(), "RateMenu");
    // The prompt's rate button. It leads to the gate, and the address opens only after the digits
    // are right; the game then goes to the title, not back to the prompt.
    tap(kCx - 50, kCy + 92);
    h->advance(1200);
    ASSERT_EQ(state(), "parentalGate");
    EXPECT_TRUE(urls().empty());
    passGate();
    EXPECT_EQ(state(), "title");
    EXPECT_EQ(urls(), std::vector<std::string>{h->state()["rateThisAppURL"].get<std::string>()});
    EXPECT_EQ(savedFile()["showRateUpfront"], false);
}

TEST_F(Parents, ACancelledGateReturnsToThePromptAndIgnoresItWhileFading) {
    start({{"appOpenNum", 9}});  // this start counts the tenth
    ASSERT_EQ(state(), "RateMenu");
    tap(kCx - 50, kCy + 92);
    h->advance(1200);
    tap(20, 20);
    EXPECT_EQ(state(), "RateMenu");
    // The state name changes back at once, but the gate takes longer to fade. A tap about half a
    // second in must not reach the prompt beneath it.
    h->advance(450);
    tap(kCx + 160, kCy - 144);  // the gate is still fading out
    EXPECT_EQ(state(), "RateMenu");
    h->advance(1200);
    tap(kCx + 160, kCy - 144);
    EXPECT_EQ(state(), "title");
}

TEST_F(Parents, RatingFromTheReviewCardGoesBackToTheTitleAndEndsTheCard) {
    start({{"appOpenNum", 7}});  // this start counts the eighth opening
    tap(256, 345);
    h->advance(2500);
    // The visible edge comes from the running game, since it can lie beyond the 512-wide content
    // area. Each tap there moves the carousel on by one card, so three taps bring index 3 to the
    // centre.
    const double rightEdge = h->state()["screenEdgeX"].get<double>() - 20;
    for (int i = 0; i < 3; ++i) {
        tap(rightEdge, 192);
        h->advance(1200);
    }
    ASSERT_EQ(h->game.carousel().items()[3].imageID, "rate");
    tap(256, 192);
    h->advance(1200);
    ASSERT_EQ(state(), "parentalGate");
    EXPECT_EQ(h->state()["nextScene"], "rateChar");
    tap(20, 20);  // cancelled: the card comes back
    h->advance(800);
    EXPECT_EQ(state(), "select");
    EXPECT_NEAR(h->game.carousel().items()[3].group->alpha, 1, 1e-9);

    tap(256, 192);
    h->advance(1200);
    passGate();
    EXPECT_EQ(state(), "title");
    EXPECT_EQ(urls(), std::vector<std::string>{h->state()["rateThisAppURL"].get<std::string>()});
    // The card records its use under its own key, separate from showRateUpfront, which the prompt
    // and the panel button set.
    EXPECT_EQ(savedFile()["rateInlineTouched"], true);
}

TEST_F(Parents, TheRemindersStorePageWaitsForTheGate) {
    start({{"appOpenNum", 0}, {"showPopupAt", 0}});
    AlertLinkValues v;
    v.frequency = 1;
    h->game.alertLink().alertLink(false, v, "https://store.example/tillowby");
    // Answers the alert with choice 2. That alone opens nothing: the address waits behind the gate
    // and is opened once the digits are entered.
    h->run("alert 2");
    EXPECT_TRUE(urls().empty());
    h->advance(300);
    ASSERT_EQ(state(), "parentalGate");
    passGate();
    EXPECT_EQ(urls(), std::vector<std::string>{"https://store.example/tillowby"});
    EXPECT_EQ(state(), "title");
    EXPECT_TRUE(h->state()["buttonsActive"]);
}

TEST_F(Parents, OnATVDeviceKeysMayLeaveTheGateButNeverPassIt) {
    HarnessOptions o;
    o.store = "Ouya";
    start({{"appOpenNum", 7}}, o);
    // Presses and releases a key, then waits long enough for one carousel move or gate change to
    // finish before the next key.
    auto key = [&](const std::string& k) { h->run("key down " + k + "\nkey up " + k + "\nadvance 800\n"); };
    tap(256, 345);
    h->advance(2500);
    for (int i = 0; i < 3; ++i) key("right");
    ASSERT_GT(h->game.carousel().items().size(), 3u);
    ASSERT_EQ(h->game.carousel().items()[3].imageID, "rate");
    key("enter");
    h->advance(1200);
    ASSERT_EQ(state(), "parentalGate");
    for (int d : h->game.gate().challenge()) key(std::to_string(d));
    EXPECT_EQ(state(), "parentalGate");
    // The correct digits sent as keys leave the slots empty, so the gate takes its digits from
    // touches only. The back key still works and returns to the carousel.
    EXPECT_EQ(slots(), "");
    key("back");
    EXPECT_EQ(state(), "select");
    EXPECT_TRUE(urls().empty());
}

TEST_F(Parents, AChildsRandomTapsAndKeysOpenNothing) {
    // The prompt and the card are both on offer on this opening.
    start({{"appOpenNum", 39}});
    // The fixed seed repeats the same taps on each run. The real distributions may give other
    // values with another standard library, which can change the screens reached.
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> anyX(-80, 600), anyY(-10, 394);
    const char* keys[] = {"enter", "left", "right", "back", "buttonA", "1", "5"};
    std::set<std::string> seen = {state()};
    for (int i = 0; i < 600; ++i) {
        const double x = anyX(rng), y = anyY(rng);
        std::string script = "touch began " + at(x, y) + "\nadvance 17\ntouch ended " + at(x, y) + "\n";
        if (rng() % 8 == 0) {
            const char* k = keys[rng() % std::size(keys)];
            script += std::string("key down ") + k + "\nkey up " + k + "\n";
        }
        script += "advance " + std::to_string(50 + rng() % 400) + "\n";
        h->run(script);
        seen.insert(state());
        // Nothing else here leaves a scene reliably, so the run would stay in it. The long wait
        // lets the scene's intro end before the back control in the corner is tapped.
        if (state() == "game") {  // a scene was chosen: back to the carousel
            h->advance(9000);
            h->run("touch began 30 10\nadvance 17\ntouch ended 30 10\nadvance 2500\n");
        }
    }
    EXPECT_TRUE(urls().empty());
    // Shows that the taps really reached the screens that lead to outside addresses; otherwise the
    // empty list above would prove little.
    for (const char* screen : {"RateMenu", "title", "select", "parentalGate"}) EXPECT_TRUE(seen.count(screen)) << screen;
}

}  // namespace
}  // namespace tb::testing
