// SPDX-License-Identifier: GPL-2.0-or-later
// The title's sky, animals and girl on the headless platform with the real
// content pack.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "menus/title_screen.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Runs the title screen in a GameHarness and watches its backdrop, animals and girl while time is
// advanced. The tests first let the title run for a while, then read positions and flags, or set
// them by hand, and step on, often by a sixtieth of a second. Where the figures act by chance the
// tests check ranges, rates and counts instead of exact values.
HarnessOptions screen(int w, int h) {
    HarnessOptions o;
    o.width = w;
    o.height = h;
    return o;
}

TEST(TitleBackdropTest, CloudsStartInTheirBandsAndLaterOnesComeEvenlyFromTheRight) {
    for (long long seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        HarnessOptions o = screen(1024, 768);  // exactly 512 units wide
        o.seed = seed;
        GameHarness h(o);
        h.advance(2500);
        TitleBackdrop& b = h.game.backdrop();
        ASSERT_EQ(b.cir1.size(), 2u);
        // Drifting since they were made, a few units a second at most.
        EXPECT_GE(b.cir1[0]->x, 70 - 5);
        // The clouds drift left, towards lower x, so only the lower bounds need an allowance.
        EXPECT_LE(b.cir1[0]->x, 256);
        EXPECT_GE(b.cir1[1]->x, 296 - 5);
        EXPECT_LE(b.cir1[1]->x, 452);
        for (const Obj& c : b.cir1) {
            EXPECT_GE(c->y, 65 - 20);
            // The start heights run from 65 to 136.5, and 20 units of slack on each side make that
            // 45 to 156.5.
            EXPECT_LE(c->y, 70 + 1.5 + 65 + 20);
            EXPECT_DOUBLE_EQ(c->xScale, 0.8) << "the first two are set to 0.8";
        }
    }

    GameHarness h(screen(1280, 720));
    TitleBackdrop& b = h.game.backdrop();
    std::vector<double> appeared;
    for (double t = 0; t < 300000 && appeared.size() < 3; t += 250) {
        h.advance(250);
        // Two clouds are there from the start, so the size passes 2, 3 and 4 as the later ones
        // arrive. The time noted is the start of the 250 ms step in which a cloud came.
        if (b.cir1.size() > 2 + appeared.size()) appeared.push_back(t);
    }
    ASSERT_EQ(appeared.size(), 3u);
    const double gap = appeared[1] - appeared[0];
    EXPECT_GE(gap, 60000 - 250);
    EXPECT_LE(gap, 80000 + 250);
    // The interval is chosen once and kept, so both gaps agree to within one step: a true gap of
    // 70100 ms is measured as 70000 or 70250.
    EXPECT_NEAR(appeared[2] - appeared[1], gap, 250);
    // Longer than the longest gap of 80 seconds, so a sixth cloud would have come by now.
    h.advance(100000);
    EXPECT_EQ(b.cir1.size(), 5u) << "five clouds at most";
}

TEST(TitleBackdropTest, TheSunBobsWithinItsRangeAndACloudRestartsRightOfTheEdge) {
    GameHarness h(screen(1280, 720));
    h.advance(2500);
    TitleBackdrop& b = h.game.backdrop();
    // Each starts beyond the opposite end of the range, so the first frame replaces both.
    double low = 100, high = 0;
    for (int i = 0; i < 400; ++i) {
        h.advance(17);
        low = std::min(low, b.bgSunGroup->y);
        high = std::max(high, b.bgSunGroup->y);
    }
    EXPECT_GE(low, 68.5);
    EXPECT_LE(high, 71.5);
    EXPECT_LT(low, 68.6) << "a full period in 400 frames";
    EXPECT_GT(high, 71.4);
    EXPECT_NEAR(b.bgSunGroup->x, 135 + h.state()["screenLeftX"].get<double>() / 2, 1e-9);

    const double edge = h.state()["screenEdgeX"];
    const Obj cloud = b.cir1[0];
    // Called directly instead of waiting for the cloud to cross the whole screen.
    b.repeatBgAnimation(cloud);
    EXPECT_GE(cloud->x, edge + 80);
    EXPECT_LE(cloud->x, edge + 180);
    EXPECT_GE(cloud->xScale, 0.7);
    EXPECT_LE(cloud->xScale, 1.0);
    const double start = cloud->x;
    h.advance(10000);
    EXPECT_LT(cloud->x, start) << "drifting left";
}

TEST(TitleBackdropTest, TheGroundGoesWithTheCarouselsChoiceAndComesBackAfterTheScene) {
    GameHarness h;
    h.advance(5500);
    // The second tap chooses the scene, and the 800 ms after it let the ground go before its alpha
    // is read.
    h.run("touch began 256 345\ntouch ended 256 345\nadvance 2500\ntouch began 256 192\ntouch ended 256 192\n"
          "advance 800\n");
    EXPECT_EQ(h.game.backdrop().bgGround->alpha, 0);
    EXPECT_TRUE(h.game.animals().animals().empty()) << "the animals go when a scene is chosen";
    // No time is advanced after this, so the ground and the animals must be back by the time the
    // call returns.
    h.game.play().removeGame();
    EXPECT_EQ(h.game.backdrop().bgGround->alpha, 1);
    EXPECT_EQ(h.game.animals().animals().size(), 5u);
}

TEST(TitleAnimalsTest, MovingAnimalsStayWithinTheirBoundsAndFaceTheWayTheyGo) {
    GameHarness h;
    h.advance(2500);
    TitleAnimals& animals = h.game.animals();
    ASSERT_EQ(animals.animals().size(), 5u);
    std::set<std::string> sawMove, sawTurn;
    for (int frame = 0; frame < 20000; ++frame) {
        for (TitleAnimal& a : animals.animals()) {
            if (!a.animateActive) {
                // Keep them busy scooting, as often as the rules allow.
                a.animation = "periodicShuffle";
                a.animateActive = true;
                // Odd frames send an idle animal right and even ones left, so over the run both
                // bounds come into reach. The speed below takes the same sign.
                a.animateDirection = frame % 2 ? 1 : -1;
                a.xv = 1.9 * a.animateDirection;
                // Lower y is higher on the screen, so a negative speed starts the move with a hop.
                a.yv = -a.animateScale;
            }
        }
        // Taken before the step because an animal that meets a bound turns during it, and its
        // picture may still face the old way in that frame.
        std::vector<int> direction;  // faced in the coming step
        for (const TitleAnimal& a : animals.animals()) direction.push_back(a.animateDirection);
        h.advance(1000.0 / 60);
        for (size_t i = 0; i < animals.animals().size(); ++i) {
            const TitleAnimal& a = animals.animals()[i];
            const std::string& name = a.picture->name;
            // minX and maxX are distances to the left and right of the rest place ox, and the tiny
            // margin absorbs rounding.
            ASSERT_GE(a.picture->x, a.ox - a.minX - 1e-9) << name;
            ASSERT_LE(a.picture->x, a.ox + a.maxX + 1e-9) << name;
            ASSERT_LE(a.picture->y, a.oy + 1e-9) << name << " never sinks below its rest height";
            if (a.animateActive) {
                sawMove.insert(name);
                // A picture whose initial scale is negative is mirrored from the start: with
                // initXScale -0.5 and direction 1 the product is -1, so xScale must be negative.
                const double facing = (a.initXScale > 0 ? 1 : -1) * direction[i];
                ASSERT_EQ(a.picture->xScale > 0, facing > 0) << name;
                // The offset is mirrored with the picture: at x 100 with an offset of 8 the
                // eyelids belong at 108, or at 92 when flipped.
                const double lidX = a.picture->xScale > 0 ? a.picture->x + a.offsetX : a.picture->x - a.offsetX;
                ASSERT_DOUBLE_EQ(a.eyelids->x, lidX) << name << "'s eyelids follow it";
            }
            // The exact comparison counts an animal only when it was placed on the bound itself,
            // not when it merely came near.
            if (a.picture->x == a.ox - a.minX || a.picture->x == a.ox + a.maxX) sawTurn.insert(name);
        }
    }
    EXPECT_EQ(sawMove.size(), 5u);
    EXPECT_EQ(sawTurn.size(), 5u) << "every animal reached a bound and turned";
}

// At rest no animal stands mostly behind the title's word: the cow and the
// goat, placed behind it, move out beside it where the screen has room
// (smaller where it is narrow), whole on the screen.
// On 4:3 the right side holds the chicken and leaves the goat no room.
TEST(TitleAnimalsTest, AtRestTheWordHidesNoAnimalWhereTheScreenHasRoom) {
    struct Case {
        int w, h;
        std::set<std::string> behindWord;
    };
    for (const Case& c : {Case{1024, 768, {"titleGoat"}}, Case{1280, 720, {}}, Case{2400, 1080, {}},
                          Case{2560, 1080, {}}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        GameHarness h(screen(c.w, c.h));
        h.advance(2500);
        const ScreenMetrics& s = h.game.app().screen;
        const Bounds word = titleWordBounds(s);
        std::set<std::string> behind;
        for (const TitleAnimal& a : h.game.animals().animals()) {
            const Obj& p = a.picture;
            // A flipped picture has a negative scale, so the size needs the absolute value.
            const double hw = p->width() * std::abs(p->xScale) / 2, hh = p->height() * std::abs(p->yScale) / 2;
            // The box is built round the rest place, not the current position, because an animal
            // may be in the middle of a move by now.
            const Bounds rest{a.ox - hw, a.oy - hh, a.ox + hw, a.oy + hh};
            const double w = std::min(rest.xMax, word.xMax) - std::max(rest.xMin, word.xMin);
            const double ht = std::min(rest.yMax, word.yMax) - std::max(rest.yMin, word.yMin);
            // Both overlaps must be positive before they are multiplied, as boxes apart in both
            // directions would give a false area: -10 times -20 is 200. An animal of 100 by 80
            // counts as hidden once more than 2400 square units are covered.
            if (w > 0 && ht > 0 && w * ht > 0.3 * rest.width() * rest.height()) behind.insert(p->name);
            const bool moved = (p->name == "titleCow" || p->name == "titleGoat") && !c.behindWord.contains(p->name);
            if (!moved) continue;
            EXPECT_GE(rest.xMin, s.safeLeftX - 1e-9) << p->name;
            EXPECT_LE(rest.xMax, s.safeRightX + 1e-9) << p->name;
            EXPECT_GE(rest.width(), 60) << p->name << " is drawn at a readable size";
        }
        // The sets must be equal, so an animal that is unexpectedly clear of the word fails as
        // well as one unexpectedly behind it.
        EXPECT_EQ(behind, c.behindWord);
    }
}

TEST(TitleAnimalsTest, IdleAnimalsStartMovesAtTheirRateAndBlink) {
    GameHarness h;
    h.advance(2500);
    TitleAnimals& animals = h.game.animals();
    int starts = 0, idleFrames = 0;
    bool blinked = false;
    std::vector<bool> was(5, false);
    // Ten minutes at 60 frames a second, to gather enough starts for a steady rate.
    for (int frame = 0; frame < 36000; ++frame) {
        for (size_t i = 0; i < 5; ++i) {
            const TitleAnimal& a = animals.animals()[i];
            // Counted before the step, so each idle frame is one chance to start a move.
            if (!a.animateActive) ++idleFrames;
            was[i] = a.animateActive;
        }
        h.advance(1000.0 / 60);
        for (size_t i = 0; i < 5; ++i) {
            const TitleAnimal& a = animals.animals()[i];
            if (a.animateActive && !was[i]) ++starts;
            if (a.eyelids->alpha == 1) blinked = true;
        }
    }
    const double rate = static_cast<double>(starts) / idleFrames;
    // With 100000 idle frames this expects about 300 starts and accepts 240 to 360.
    EXPECT_NEAR(rate, 0.003, 0.0006);
    EXPECT_TRUE(blinked);
}

TEST(TitleGirlTest, SheRisesWavesAndSwapsHerArmAtFrame125) {
    GameHarness h;
    h.advance(5500);
    TitleGirl& girl = h.game.girl();
    ASSERT_TRUE(girl.present());
    // Started again by hand so the frames can be counted.
    girl.startCharAnim(256);
    EXPECT_EQ(girl.charFigure->y, 725);
    h.advance(420);
    EXPECT_NEAR(girl.charFigure->y, -103, 0.06);
    EXPECT_TRUE(girl.waving);
    while (girl.frame < 124) h.advance(1000.0 / 60);
    EXPECT_FALSE(girl.waving) << "the swing down began at frame 77";
    // One frame before the swap the first arm must still be the one shown.
    EXPECT_TRUE(girl.rightArm1->isVisible);
    EXPECT_FALSE(girl.rightArm2->isVisible);
    h.advance(1000.0 / 60);
    EXPECT_EQ(girl.frame, 125);
    EXPECT_EQ(girl.rightArm, girl.rightArm2);
    EXPECT_FALSE(girl.rightArm1->isVisible);
    EXPECT_TRUE(girl.rightArm2->isVisible);
    EXPECT_NEAR(girl.rightArm2->x, 45, 1e-9);
    EXPECT_NEAR(girl.rightArm2->y, 526.08 - 107, 0.05) << "and breathing from there";
}

TEST(TitleGirlTest, RemovedWhileRisingSheLeavesFromWhereSheWas) {
    for (const std::string mode : {"down", "fade"}) {
        SCOPED_TRACE(mode);
        GameHarness h;
        h.advance(5500);
        TitleGirl& girl = h.game.girl();
        girl.startCharAnim(200);
        // Short enough to catch her partway up, which the two assertions below confirm.
        h.advance(50);
        // This handle keeps the figure within reach after the girl has let go of it.
        const Obj figure = girl.charFigure;
        const double y = figure->y;
        ASSERT_GT(y, -103);
        ASSERT_LT(y, 725);
        girl.removeCharAnim(mode);
        // She counts as gone at once, although her figure is still leaving the screen.
        EXPECT_FALSE(girl.present());
        h.advance(17);
        // Rising lowers y, so a rise that went on would take it well below the noted value; a fade
        // must leave it where it was.
        if (mode == "down") EXPECT_GT(figure->y, y - 1) << "no further rise";
        else EXPECT_NEAR(figure->y, y, 1e-9);
        h.advance(500);
        EXPECT_TRUE(figure->isDestroyed());
        EXPECT_TRUE(nodesNamed(h.query("dump"), "charFigure").empty());
    }
}

}  // namespace
}  // namespace tb::testing
