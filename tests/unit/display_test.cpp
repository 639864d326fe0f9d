// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/display.h"

#include <gtest/gtest.h>

#include "platform/touch.h"

namespace tb {
namespace {

// Checks the tree of display objects and the touches delivered through it. The tree tests insert,
// move and destroy objects, then read back children and bounds. The touch tests share a fixture
// whose rectangles write each touch they receive to one log, so comparing the log shows both who
// was asked and in what order. That order depends on how objects are stacked, and on visibility,
// clip windows and capture.
TEST(DisplayTree, DestroyDetachesTheSubtreeAndLeavesHandlesSafe) {
    Obj stage = newGroup(), group = newGroup(), child = newRect(10, 10);
    stage->insert(group);
    group->insert(child);
    child->setTouchListener([](const TouchEvent&) { return true; });
    group->destroy();
    EXPECT_TRUE(group->isDestroyed());
    EXPECT_TRUE(child->isDestroyed());
    EXPECT_TRUE(stage->children().empty());
    EXPECT_FALSE(child->touchListener());
    group->destroy();  // twice is harmless
    group->insert(newRect(1, 1));
    EXPECT_TRUE(group->children().empty()) << "a destroyed group takes no children";
}

TEST(DisplayTree, BoundsFollowAnchorScaleRotationAndParents) {
    Obj stage = newGroup(), group = newGroup(), r = newRect(100, 50);
    stage->insert(group);
    group->insert(r);
    group->x = 10;
    group->y = 20;
    r->anchorX = 1;
    r->anchorY = 0;
    r->x = 200;
    Bounds b = r->contentBounds();
    // With anchorX at 1, x marks the right edge: 10 from the group plus 200 gives 210, and the
    // left edge lies 100 before it. With anchorY at 0, the top sits at the group's y of 20.
    EXPECT_DOUBLE_EQ(b.xMin, 110);
    EXPECT_DOUBLE_EQ(b.xMax, 210);
    EXPECT_DOUBLE_EQ(b.yMin, 20);
    EXPECT_DOUBLE_EQ(b.yMax, 70);

    r->anchorX = r->anchorY = 0.5;
    r->rotation = 90;
    r->xScale = -2;  // mirrored and doubled: 200 wide before turning
    b = r->contentBounds();
    // The quarter turn swaps the sides, so 200 by 50 becomes 50 wide and 200 high, and the
    // negative scale must not make a size negative. Sines and cosines leave tiny errors, hence the
    // tolerance.
    EXPECT_NEAR(b.width(), 50, 1e-9);
    EXPECT_NEAR(b.height(), 200, 1e-9);
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 210, 1e-9);
}

TEST(DisplayTree, RestackingMovesWithinTheParent) {
    Obj g = newGroup(), a = newRect(1, 1), b = newRect(1, 1), c = newRect(1, 1);
    for (const Obj& o : {a, b, c}) g->insert(o);
    // The last child is the front one. From a, b, c this gives b, c, a, and sending c to the back
    // then gives c, b, a.
    a->toFront();
    EXPECT_EQ(g->children().back(), a);
    c->toBack();
    EXPECT_EQ(g->children().front(), c);
    Obj other = newGroup();
    other->insert(b);  // moving to another parent leaves the first
    EXPECT_EQ(g->children().size(), 2u);
    EXPECT_EQ(b->parent(), other.get());
}

struct TouchFixture : ::testing::Test {
    Obj stage = newGroup();
    // Must stay declared after stage, since members are initialised in order and this one is built
    // from it.
    Touch touch{stage};
    std::vector<std::string> log;
    // Puts a 100 by 100 rectangle on the stage, centred on x and on y = 50, so x = 300 covers 250
    // to 350 across and 0 to 100 down. Later ones lie on top. The listener keeps its own copy of
    // the name because it outlives this call; what it returns decides whether the touch goes on to
    // the next object.
    Obj add(const std::string& name, double x, bool consumes) {
        Obj o = newRect(100, 100);
        o->name = name;
        o->x = x;
        o->y = 50;
        o->setTouchListener([this, name, consumes](const TouchEvent& e) {
            log.push_back(name + ":" + touchPhaseName(e.phase));
            return consumes;
        });
        stage->insert(o);
        return o;
    }
};

TEST_F(TouchFixture, TopmostFirstUntilConsumedThenAppWide) {
    add("bottom", 50, true);
    add("top", 60, false);
    touch.addGlobalListener([this](const TouchEvent&) {
        log.push_back("global");
        return true;
    });
    // x = 55 lies in both rectangles. The top one lets the touch pass, the bottom one consumes it,
    // and so the app-wide listener hears nothing.
    touch.deliver(1, TouchPhase::began, 55, 50, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began"}));
    log.clear();
    // Nothing was captured, so this phase goes by where the finger is now, not where it began; no
    // object lies there and the app-wide listener gets it.
    touch.deliver(1, TouchPhase::ended, 500, 500, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"global"}));
}

TEST_F(TouchFixture, HiddenObjectsTakeTouchesOnlyWhenHitTestable) {
    Obj hidden = add("hidden", 50, true);
    hidden->isVisible = false;
    touch.deliver(1, TouchPhase::began, 50, 50, 0);
    EXPECT_TRUE(log.empty());
    hidden->isHitTestable = true;
    // A new id each time, because the earlier touch never ended and beginning it again would first
    // cancel it.
    touch.deliver(2, TouchPhase::began, 50, 50, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"hidden:began"}));
    log.clear();
    hidden->isHitTestable = false;
    hidden->isVisible = true;
    hidden->alpha = 0;
    touch.deliver(3, TouchPhase::began, 50, 50, 0);
    EXPECT_TRUE(log.empty()) << "fully transparent";
}

TEST_F(TouchFixture, CapturedTouchFollowsTheFingerAnywhereUntilItEnds) {
    Obj a = add("a", 50, true);
    add("b", 300, true);
    touch.deliver(1, TouchPhase::began, 50, 50, 0);
    touch.capture(a, 1);
    // x = 300 is inside b, but the capture sends the touch to a.
    touch.deliver(1, TouchPhase::moved, 300, 50, 0);
    touch.deliver(1, TouchPhase::ended, 300, 50, 0);
    touch.deliver(1, TouchPhase::began, 300, 50, 0);  // capture ended with the touch
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended", "b:began"}));
}

TEST_F(TouchFixture, ATouchReportedDownAgainOrLostIsCancelledWhereItWasLast) {
    Obj a = add("a", 50, true);
    Obj b = add("b", 300, true);
    // Makes a listener that also logs the touch id and x, to show where a cancelled touch is said
    // to be. The cast to int keeps decimals out of the log text.
    auto recordWithX = [this](const std::string& name) {
        return [this, name](const TouchEvent& e) {
            log.push_back(name + ":" + std::to_string(e.id) + touchPhaseName(e.phase) + "@" +
                          std::to_string(static_cast<int>(e.x)));
            return true;
        };
    };
    a->setTouchListener(recordWithX("a"));
    b->setTouchListener(recordWithX("b"));
    touch.deliver(1, TouchPhase::began, 50, 50, 0);
    touch.capture(a, 1);
    touch.deliver(1, TouchPhase::moved, 80, 50, 0);
    touch.deliver(1, TouchPhase::began, 300, 50, 0);  // its lift was lost
    // The cancel goes to a, which held the capture, at x = 80, the last place known for the old
    // touch. Only then does the new one begin on b.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1began@50", "a:1moved@80", "a:1cancelled@80", "b:1began@300"}));
    EXPECT_EQ(touch.activeTouches(), 1u);

    log.clear();
    touch.deliver(2, TouchPhase::began, 40, 50, 0);
    touch.deliver(1, TouchPhase::moved, 310, 50, 0);
    touch.cancelAll(0);
    // Each touch is cancelled at its own last position: 310 after the move, and 40 for the one
    // that never moved.
    EXPECT_EQ(log, (std::vector<std::string>{"a:2began@40", "b:1moved@310", "b:1cancelled@310", "a:2cancelled@40"}));
    EXPECT_EQ(touch.activeTouches(), 0u);
    EXPECT_FALSE(touch.isDown(1));
    log.clear();
    touch.cancelAll(0);
    EXPECT_TRUE(log.empty()) << "nothing is down any more";
}

TEST_F(TouchFixture, ClipWindowLimitsWhereChildrenAreTouched) {
    Obj g = newGroup();
    stage->insert(g);
    Obj r = add("inside", 50, true);
    // Takes the rectangle off the stage, where add put it, and into the clipped group.
    g->insert(r);
    g->mask = Mask{"", 100, 50, 50, 25};  // covers y 0..50 only
    // y = 75 is inside the rectangle but below the clip window.
    touch.deliver(1, TouchPhase::began, 50, 75, 0);
    EXPECT_TRUE(log.empty());
    touch.deliver(2, TouchPhase::began, 50, 25, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"inside:began"}));
}

TEST_F(TouchFixture, StartPositionTravelsWithEveryPhase) {
    Obj a = add("a", 50, true);
    double xStart = -1;
    a->setTouchListener([&](const TouchEvent& e) {
        xStart = e.xStart;
        return true;
    });
    touch.deliver(4, TouchPhase::began, 20, 50, 0);
    touch.deliver(4, TouchPhase::moved, 30, 50, 0);
    // Still where the touch began, not the 30 it moved to.
    EXPECT_EQ(xStart, 20);
}

}  // namespace
}  // namespace tb
