// SPDX-License-Identifier: GPL-2.0-or-later
// The play scene's bar and hands: locking a sticker by holding it or with
// the lock control, clearing the scene through its popup, the rotation
// switch, and turning and resizing a held sticker with two fingers or the
// mouse wheel.
#include <cmath>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// A cow (scale limits 0.5 and 2) at (200, 250).
std::string oneCow(double scale = 1) {
    return R"([[{"setID": 2, "stickerID": 4, "w": 188, "h": 144, "x": 200, "y": 250, "rotation": 0, "scale": )" +
           std::to_string(scale) + R"(, "locked": false}]])";
}
// Virtual milliseconds that open() lets pass, so that a test's first touch meets the scene after
// its opening.
constexpr double kReady = 8000;

// documents is declared before h, so it is destroyed after the game that was given its address.
// The members are public because the free function twoFingers and the lambdas in a case table
// drive the same fixture.
struct PlayControlsTest : ::testing::Test {
    TempDir documents;
    std::unique_ptr<GameHarness> h;

    // Opens scene 1 with `layouts` and the settings changed by `changes` written first (no layouts: the files as
    // they are).
    void open(const std::string& layouts = oneCow(), const nlohmann::json& changes = nlohmann::json::object()) {
        // An empty string skips both writes, so `changes` is ignored as well; "[[]]" is the way to
        // ask for a scene with no stickers.
        if (!layouts.empty()) {
            documents.write("stickerData.txt", layouts);
            nlohmann::json settings = {{"appOpenNum", 1},          {"showPopupAt", 0},         {"enableSounds", true},
                                       {"enableMusic", true},      {"convertedStickers", true}, {"convertedFavorite", true},
                                       {"enableScale", true},      {"enableRotate", true},      {"enableGameRotate", true}};
            // update() replaces whole top-level keys, so a case names just the switch it differs
            // in and keeps the rest of the base settings.
            settings.update(changes);
            documents.write("savedData.txt", settings.dump());
        }
        // Without this reset make_unique would build the new game while the old one was still
        // alive on the same documents folder.
        h.reset();
        HarnessOptions o;
        o.scene = 1;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(kReady);
    }
    void touch(const std::string& phase, double x, double y, int id = 1, double thenMs = 17) {
        // thenMs is how long the clock runs after the event, about one frame at 17. With 0 the
        // next touch comes before time moves on, which is how several fingers move in one frame. A
        // hold is a "began" with a long thenMs.
        h->run("touch " + phase + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(id) +
               "\nadvance " + std::to_string(thenMs) + "\n");
    }
    void tap(double x, double y, int id = 1) {
        touch("began", x, y, id);
        touch("ended", x, y, id, 17);
    }
    PlayScene& scene() { return h->game.play(); }
    // A reference into the scene's list: at(0) throws once the scene is cleared, and open() ends
    // the life of what an earlier call returned.
    PlacedSticker& cow() { return *scene().uiStickersPlaced.at(0); }
    // Parsed from disk at each call, so a check on it proves that the change was written and not
    // just made in memory. at(0) is the first slot, the one that oneCow() fills.
    nlohmann::json savedSlot() { return nlohmann::json::parse(documents.read("stickerData.txt")).at(0); }
    nlohmann::json savedSettings() { return nlohmann::json::parse(documents.read("savedData.txt")); }
    DisplayObject* layerOf(const PlacedSticker& s) { return s.image->parent(); }
    const Layers& layers() { return h->game.app().layers; }
    std::string state() { return screenName(h->game.app().screens.current()); }
    // Touches the bar control at its x.
    void pressBar(double x) { tap(x, h->game.app().screen.safeTopY + 10, 5); }
    double eraseX() { return scene().eraseControl.hitArea->x; }
    double lockX() { return scene().lock.lockControl->x; }
};

TEST_F(PlayControlsTest, HoldingStillForThreeSecondsLocksAndAgainReleasesWithAPop) {
    open();
    // The finger stays down for 3300 ms, past the three seconds a hold needs, and is still down
    // during the checks that follow.
    touch("began", 200, 250, 1, 3300);
    EXPECT_TRUE(cow().locked);
    EXPECT_EQ(layerOf(cow()), layers().bgStickersGroup.get()) << "drawn beneath the stickers that are not locked";
    EXPECT_EQ(scene().lock.lockIcon->alpha, 1);
    EXPECT_EQ(scene().lock.unlockIcon->alpha, 0);
    touch("ended", 200, 250, 1, 300);
    EXPECT_TRUE(savedSlot()[0]["locked"].get<bool>());
    EXPECT_EQ(scene().animationRequests, 0) << "the release of a lock-changing hold is no tap";

    // A drag no longer moves it.
    touch("began", 200, 250);
    // Ten moves of 17 ms make 170 ms, far too short for another hold, while the 100 units covered
    // would carry an unlocked sticker along.
    for (int x = 210; x <= 300; x += 10) touch("moved", x, 250);
    touch("ended", 300, 250, 1, 300);
    EXPECT_EQ(cow().x(), 200);

    // A second hold releases it: it swells, rises into the drag layer and drops back.
    touch("began", 200, 250, 1, 3000 + 50);
    EXPECT_FALSE(cow().locked);
    EXPECT_TRUE(scene().lock.popRunning());
    EXPECT_GT(cow().image->xScale, 1);
    EXPECT_EQ(layerOf(cow()), layers().dragGroup.get());
    touch("moved", 260, 250);
    EXPECT_EQ(cow().x(), 200) << "no move while it pops";
    h->advance(300);
    EXPECT_FALSE(scene().lock.popRunning());
    EXPECT_EQ(cow().image->xScale, 1);
    touch("ended", 200, 250, 1, 300);
    EXPECT_EQ(layerOf(cow()), layers().placedStickersGroup.get());
    EXPECT_FALSE(savedSlot()[0]["locked"].get<bool>());
    // The counter was 0 after the first hold too, so neither release was taken for a tap.
    EXPECT_EQ(scene().animationRequests, 0);
}

TEST_F(PlayControlsTest, MovingASecondFingerOrLiftingCancelsTheHoldAndEmptiesTheRing) {
    struct Case {
        const char* what;
        // Takes the fixture as a parameter, so the table needs no captures and its entries can run
        // against whichever game open() has just built.
        std::function<void(PlayControlsTest&)> interrupt;
    };
    const Case cases[] = {
        {"moved 8 units", [](PlayControlsTest& t) { t.touch("moved", 208, 250); }},
        {"a second finger", [](PlayControlsTest& t) { t.touch("began", 400, 300, 2); }},
        {"lifted", [](PlayControlsTest& t) { t.touch("ended", 200, 250); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the files anew and builds a new game, so no case inherits a lock or a finger from
        // the one before.
        open();
        touch("began", 200, 250, 1, 2000);
        EXPECT_EQ(scene().lock.lockRing->alpha, 1);
        // The right mask turns from 180 to 0 during the first half of the hold and the left one
        // starts from -180. At 2000 ms the right half is therefore done and the hold is still
        // short of locking; 180 and -180 below mean an empty ring.
        EXPECT_NEAR(scene().lock.lockBarRight->mask->rotation, 0, 1e-9) << "right half full after 1.5 s";
        c.interrupt(*this);
        // 2000 ms before the interruption and 2000 after it make more than the three seconds, so a
        // hold that was not cancelled would have locked the cow by now.
        h->advance(2000);
        EXPECT_FALSE(cow().locked);
        EXPECT_EQ(scene().lock.lockRing->alpha, 0);
        EXPECT_EQ(scene().lock.lockBarRight->mask->rotation, 180);
        EXPECT_EQ(scene().lock.lockBarLeft->mask->rotation, -180);
        // One script ends all three cases, so it also lifts fingers that were lifted already or
        // that never touched.
        h->run("touch ended 400 300 2\ntouch ended 208 250 1\nadvance 300\n");
    }
}

TEST_F(PlayControlsTest, TheLockControlTogglesTheLabelsStickerEvenAfterItWasDropped) {
    open();
    // Before the first pick this place is shared with the control that closes the tray, so the
    // press also hides the tray. The cow must stay as it is, because the lock control has no
    // sticker to act on.
    pressBar(lockX());
    EXPECT_FALSE(cow().locked) << "no sticker named on the label yet";
    touch("began", 200, 250);
    touch("ended", 200, 250, 1, 2000);  // a tap: its flight is over by then
    EXPECT_EQ(scene().lockText->text(), "BESSIE THE COW");
    // No finger is on the cow here: the label keeps naming the last picked sticker after its
    // release, and the control acts on that one.
    pressBar(lockX());
    h->advance(300);
    EXPECT_TRUE(cow().locked);
    EXPECT_EQ(layerOf(cow()), layers().bgStickersGroup.get());
    EXPECT_TRUE(savedSlot()[0]["locked"].get<bool>()) << "kept over a restart";
    // The cow is back in its own layer by the end of the tap, 34 ms, whereas a release by holding
    // was found in the drag layer first.
    pressBar(lockX());
    EXPECT_FALSE(cow().locked);
    EXPECT_EQ(layerOf(cow()), layers().placedStickersGroup.get());
}

TEST_F(PlayControlsTest, ALockedStickerIsPickedOnlyWhenNoOtherLiesUnderTheFinger) {
    // The cows stand 60 units apart. With the width of 188 that oneCow() gives, they span 106 to
    // 294 and 166 to 354, so x = 230 lies on both and x = 120 on the locked one alone.
    open(R"([[{"setID": 2, "stickerID": 4, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": true},
              {"setID": 2, "stickerID": 4, "x": 260, "y": 250, "rotation": 0, "scale": 1, "locked": false}]])");
    touch("began", 230, 250, 1, 100);
    EXPECT_FALSE(scene().heldSticker()->locked) << "the unlocked one on top of it is picked";
    // The long wait lets the flight that follows a tap end before the next touch.
    touch("ended", 230, 250, 1, 2000);
    touch("began", 120, 250, 1, 100);
    ASSERT_NE(scene().heldSticker(), nullptr);
    EXPECT_TRUE(scene().heldSticker()->locked);
    touch("ended", 120, 250, 1, 300);
}

TEST_F(PlayControlsTest, EraseAsksAndYesClearsEverythingWhileNoAndOutsideKeepIt) {
    // One slot with no stickers in it, unlike "", which would leave the files as they are.
    open("[[]]");
    pressBar(eraseX());
    EXPECT_FALSE(scene().clearAll.confirmationGroup) << "nothing to clear: no popup";
    EXPECT_EQ(state(), "game");

    open();
    // Taken after open(), because open() destroys the game that an earlier reference would point
    // into.
    const ScreenMetrics& s = h->game.app().screen;
    struct Case {
        const char* what;
        double x, y;
        bool closes;
    };
    // Places are measured from the popup's centre, 20 units below the middle of the screen. The
    // "no" button is 43 below that centre and "yes", used later, 10 above it. The second case lies
    // close to the close badge, yet must not close the popup.
    const Case keep[] = {
        {"no", s.halfW, s.halfH + 20 + 43, true},
        {"inside the box, off the buttons", s.halfW + 100, s.halfH + 20 - 60, false},
        {"outside the box", s.halfW + 180, s.halfH, true},
        {"the close badge", s.halfW + 112, s.halfH + 20 - 82, true},
    };
    for (const Case& c : keep) {
        SCOPED_TRACE(c.what);
        // The bar is pressed again just when the case before closed the popup, so it is pressed
        // for cases 1, 2 and 4 and the third reuses the popup the second left open. The state is
        // asked as well because the group still exists while it fades out.
        if (!scene().clearAll.confirmationGroup || state() != "confirmation") {
            pressBar(eraseX());
            h->advance(600);
        }
        ASSERT_EQ(state(), "confirmation");
        EXPECT_EQ(scene().clearAll.yesButton->name, "yes");
        EXPECT_EQ(scene().clearAll.noButton->name, "no");
        tap(c.x, c.y, 3);
        h->advance(600);
        EXPECT_EQ(state(), c.closes ? "game" : "confirmation");
        EXPECT_EQ(scene().uiStickersPlaced.size(), 1u);
        EXPECT_EQ(savedSlot().size(), 1u);
    }
    // The state went back to "game" earlier than this; the popup's objects go later, when the fade
    // is over.
    h->advance(1200);
    EXPECT_FALSE(scene().clearAll.confirmationGroup) << "destroyed once faded out";

    pressBar(eraseX());
    h->advance(600);
    tap(s.halfW, s.halfH + 20 - 10, 3);  // yes
    // The stickers must be gone this soon after "yes"; the popup gets another 600 ms below before
    // the state and the input are checked.
    h->advance(110);
    EXPECT_TRUE(scene().uiStickersPlaced.empty());
    EXPECT_TRUE(nodesNamed(h->query("dump"), "sticker4").empty()) << "no sticker left on screen";
    // The slot stays in the file as an empty list; at(0) in savedSlot() would throw if it were
    // taken out.
    EXPECT_EQ(savedSlot(), nlohmann::json::array());
    EXPECT_EQ(scene().lockText->text(), "");
    EXPECT_EQ(h->game.particles().particleCount(), 0);
    h->advance(600);
    EXPECT_EQ(state(), "game");
    EXPECT_TRUE(h->game.app().screens.inputActive());
}

TEST_F(PlayControlsTest, OverlappingBarControlsAllActOnOneTap) {
    open();
    const ScreenMetrics& s = h->game.app().screen;
    // Before the first pick the close control covers the lock control's place.
    ASSERT_TRUE(scene().trayVisible);
    // A tap handled twice by the close control would hide the tray and show it again, which is why
    // a hidden tray also proves that it acted once.
    pressBar(lockX());
    h->advance(600);
    EXPECT_FALSE(scene().trayVisible) << "the close control took the tap too, and only once";
    // While the tray is hidden the close control covers the category buttons:
    // a tap on a category's place opens the tray on that category.
    const double thirdCategoryX = s.safeRightX - 20 - 40 * (h->game.app().stickerDetails.categoryCount() - 3);
    pressBar(thirdCategoryX);
    h->advance(600);
    EXPECT_TRUE(scene().trayVisible);
    EXPECT_EQ(scene().currentTab, 3);
    // With a lock icon showing, the lock control's place is its own.
    touch("began", 200, 250);
    touch("ended", 200, 250, 1, 2000);
    pressBar(lockX());
    h->advance(600);
    EXPECT_TRUE(scene().trayVisible);
    EXPECT_TRUE(cow().locked);
}

TEST_F(PlayControlsTest, TheRotationSwitchIsRememberedAcrossScenesAndRuns) {
    open();
    EXPECT_EQ(scene().rotationOnIcon->alpha, 1);
    pressBar(scene().rotationControl.hitArea->x);
    EXPECT_EQ(scene().rotationOnIcon->alpha, 0);
    EXPECT_EQ(scene().rotationOffIcon->alpha, 1);
    EXPECT_FALSE(savedSettings()["enableGameRotate"].get<bool>());
    // With "" nothing is written, so the new game reads the switch as the last one saved it. The
    // default layouts would write enableGameRotate as true again and hide a lost setting.
    open("");  // a new run on the same files
    EXPECT_EQ(scene().rotationOffIcon->alpha, 1);
    EXPECT_EQ(scene().rotationOnIcon->alpha, 0);
}

// Two fingers, the first on the cow at (200, 250): moves of both in `steps`
// steps from their starts to their ends, then both lift.
struct Fingers {
    double x1, y1, x2, y2;
};

// With `lift` false both fingers stay down at their end points, so that the caller can go on from
// there; it then has to lift them itself.
void twoFingers(PlayControlsTest& t, Fingers from, Fingers to, int steps, bool lift = true) {
    t.touch("began", from.x1, from.y1, 1);
    t.touch("began", from.x2, from.y2, 2);
    for (int i = 1; i <= steps; ++i) {
        // The place is worked out from the start each time, so i == steps gives f = 1 and the
        // exact end point, with no error adding up on the way.
        const double f = static_cast<double>(i) / steps;
        // No time passes between the two moves, so they fall in one frame yet arrive as two
        // events. Spreading 50 units to 80 in 6 steps, the first pair goes 50, 52.5, 55.
        t.touch("moved", from.x1 + (to.x1 - from.x1) * f, from.y1 + (to.y1 - from.y1) * f, 1, 0);
        t.touch("moved", from.x2 + (to.x2 - from.x2) * f, from.y2 + (to.y2 - from.y2) * f, 2);
    }
    if (lift) {
        t.touch("ended", to.x2, to.y2, 2);
        t.touch("ended", to.x1, to.y1, 1, 300);
    }
}

TEST_F(PlayControlsTest, TwoFingersSpreadingGrowTheHeldStickerAndItIsSavedSo) {
    open();
    // 50 units apart to 80, evenly about their fixed midpoint.
    twoFingers(*this, {200, 250, 250, 250}, {185, 250, 265, 250}, 6);
    // Each move adds its 1.0025, and fingers reported one at a time overshoot a little.
    EXPECT_NEAR(cow().image->xScale, 1.6, 0.12);
    // xScale may carry a sign; yScale holds the same size without it.
    EXPECT_EQ(cow().image->yScale, std::abs(cow().image->xScale));
    EXPECT_NEAR(savedSlot()[0]["scale"].get<double>(), cow().image->xScale, 1e-9);
    EXPECT_EQ(cow().x(), 200) << "the first finger moved less than the drag distance";
}

TEST_F(PlayControlsTest, TurningTheSecondFingerAboutTheFirstTurnsByOneAndAHalfTimesTheAverage) {
    open();
    touch("began", 200, 250, 1);
    touch("began", 250, 250, 2);
    double lineTurn = 0;
    for (int deg = 5; deg <= 45; deg += 5) {
        const double a = deg * M_PI / 180;
        // y grows downwards, so a rising angle takes the finger clockwise. It stays 50 units from
        // the first finger, so the scale should hardly change: nine moves at 1.0025 make 1.023,
        // inside the 0.05 allowed below.
        touch("moved", 200 + 50 * std::cos(a), 250 + 50 * std::sin(a), 2);
        lineTurn = deg;
    }
    const double turned = cow().image->rotation;
    EXPECT_GT(turned, 0) << "clockwise on screen, as the finger went";
    // 1.5 * 45 is 67.5, so the result may lie between 59.5 and 75.5.
    EXPECT_NEAR(turned, 1.5 * lineTurn, 8) << "the centre moves with the finger, so a little less";
    EXPECT_NEAR(cow().image->xScale, 1, 0.05);
    h->run("touch ended 235 285 2\ntouch ended 200 250 1\nadvance 300\n");
}

TEST_F(PlayControlsTest, APinchPastALimitDropsTheStepAndPinchingBackWorksAtOnce) {
    open(oneCow(1.95));
    // By distance alone even the smallest step, 77.5 to 80, would take 1.95 to about 2.01. So no
    // step fits under the limit and the scale keeps its exact starting value.
    twoFingers(*this, {200, 250, 250, 250}, {185, 250, 265, 250}, 6, false);
    EXPECT_NEAR(cow().image->xScale, 1.95, 1e-9) << "dropped, not clamped to 2";
    // The fingers close from 80 units to 70. Measured from where the pinch began, 70 / 50 would
    // still ask for 2.73 and nothing would shrink; measured from the last move it shrinks at once.
    touch("moved", 190, 250, 1, 0);
    touch("moved", 260, 250, 2);
    EXPECT_LT(cow().image->xScale, 1.95);
    h->run("touch ended 260 250 2\ntouch ended 190 250 1\nadvance 300\n");
}

TEST_F(PlayControlsTest, SwitchesAndStickerStatesThatStopTwoFingers) {
    struct Case {
        const char* what;
        std::string layout;
        nlohmann::json settings;
        bool scales, turns;
    };
    const std::string lockedCow = R"([[{"setID": 2, "stickerID": 4, "x": 200, "y": 250, "rotation": 0,
        "scale": 1, "locked": true}]])";
    const Case cases[] = {
        {"scaling switched off", oneCow(), {{"enableScale", false}}, false, true},
        {"turning switched off", oneCow(), {{"enableRotate", false}}, true, false},
        {"the scene's rotation switch off", oneCow(), {{"enableGameRotate", false}}, true, false},
        {"a locked sticker", lockedCow, nlohmann::json::object(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.layout, c.settings);
        // Spread and turn at once.
        twoFingers(*this, {200, 250, 250, 250}, {185, 250, 255, 290}, 6);
        // Comparing two truth values checks both ways: the allowed change must happen and the
        // forbidden one must not.
        EXPECT_EQ(std::abs(cow().image->xScale) > 1.2, c.scales);
        EXPECT_EQ(std::abs(cow().image->rotation) > 5, c.turns);
    }
}

TEST_F(PlayControlsTest, TwoFingersOnAnEmptyPartOfTheSceneChangeNothingAndAThirdTakesPart) {
    open();
    twoFingers(*this, {400, 300, 450, 300}, {385, 300, 465, 300}, 6);
    EXPECT_EQ(cow().image->xScale, 1);
    EXPECT_EQ(cow().image->rotation, 0);
    EXPECT_EQ(cow().x(), 200);

    // Three fingers spreading evenly from their centre (220, 260) grow it like two.
    const double offsets[3][2] = {{-20, -10}, {20, -10}, {0, 20}};
    for (int f = 0; f < 3; ++f) touch("began", 220 + offsets[f][0], 260 + offsets[f][1], f + 1);
    for (int i = 1; i <= 6; ++i)
        for (int f = 0; f < 3; ++f) {
            const double k = 1 + 0.1 * i;
            // The clock runs after the third finger alone, so the three moves share a frame.
            touch("moved", 220 + offsets[f][0] * k, 260 + offsets[f][1] * k, f + 1, f == 2 ? 17 : 0);
        }
    EXPECT_NEAR(cow().image->xScale, 1.6, 0.15);
    EXPECT_EQ(scene().touch.dots.size(), 3u);
    for (int f = 3; f >= 1; --f) touch("ended", 220 + offsets[f - 1][0] * 1.6, 260 + offsets[f - 1][1] * 1.6, f);
    h->advance(300);
    EXPECT_TRUE(scene().touch.dots.empty());
}

// The scale follows the ratio of the new distance to the last one. From 0 to 10 units there is no
// such ratio, so that move must leave the scale alone; from 10 to 20 there is one again. isfinite
// would catch both an infinite scale and a NaN.
TEST_F(PlayControlsTest, TwoFingersAtTheVerySamePointLeaveTheScaleAsItWas) {
    open();
    touch("began", 200, 250, 1);
    touch("began", 200, 250, 2);
    touch("moved", 210, 250, 2);
    EXPECT_EQ(cow().image->xScale, 1) << "no earlier distance to compare with";
    touch("moved", 220, 250, 2);
    EXPECT_TRUE(std::isfinite(cow().image->xScale));
    h->run("touch ended 220 250 2\ntouch ended 200 250 1\nadvance 300\n");
}

TEST_F(PlayControlsTest, TheMouseWheelScalesAndShiftWithItTurnsTheStickerTheMouseHolds) {
    open(oneCow(1.9));
    h->run("wheel 0 1\nadvance 17\n");
    EXPECT_EQ(cow().image->xScale, 1.9) << "nothing held: nothing changes";
    // Touch 1 stands for the mouse here: the wheel acts on what it holds, and not on what touch 2
    // holds at the end of the test.
    touch("began", 200, 250, 1);
    h->run("wheel 0 -2\nadvance 17\n");
    const double shrunk = cow().image->xScale;
    // Two notches down divide by 1.05 twice, which gives about 1.723.
    EXPECT_NEAR(shrunk, 1.9 / 1.05 / 1.05, 1e-9);
    // Five notches up would make about 2.2. Three of them would still fit below 2, so an unchanged
    // scale shows that the whole event is dropped and not cut short.
    h->run("wheel 0 5\nadvance 17\n");
    EXPECT_EQ(cow().image->xScale, shrunk) << "a step past the limit is dropped";
    // One notch down with Shift and two to the right turn the cow 30 degrees together. The
    // sideways event carries no "shift" and still turns it.
    h->run("wheel 0 -1 shift\nadvance 17\nwheel 2 0\nadvance 17\n");
    EXPECT_NEAR(cow().image->rotation, 30, 1e-9) << "Shift and down, then right: clockwise";
    EXPECT_EQ(cow().image->xScale, shrunk);
    touch("ended", 200, 250, 1, 300);
    EXPECT_NEAR(savedSlot()[0]["rotation"].get<double>(), 30, 1e-9);
    EXPECT_EQ(scene().animationRequests, 0) << "a changed sticker's release is no tap";

    // A finger's sticker is left to the fingers.
    touch("began", 200, 250, 2);
    h->run("wheel 0 1\nadvance 17\n");
    EXPECT_EQ(cow().image->xScale, shrunk);
    touch("ended", 200, 250, 2, 300);
}

}  // namespace
}  // namespace tb::testing
