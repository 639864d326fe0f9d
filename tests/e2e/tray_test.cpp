// SPDX-License-Identifier: GPL-2.0-or-later
// The sticker tray as a child uses it: the strip scrolled and flung by a
// finger, category buttons, the close control and swipes that open and close
// the tray, and the favourites order of the first category.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

constexpr double kReady = 8000;  // the scene is revealed and its tray open by then
constexpr double kSettle = 3000;  // any tween or easing of the tray has ended by then
constexpr double kStripY = 45.75;  // the strip's middle while the tray is shown
// The height of the bar's controls. Taps on the category buttons and on the close control are made
// here, clear of the strip's band.
constexpr double kBarY = 10;

// A test calls open() before it uses the other helpers, because they reach the game through h,
// which is null until then. The helpers measure the live scene instead of keeping copies, so their
// results change as the strip and the tray move.
struct TrayTest : ::testing::Test {
    // Declared before h, so it is destroyed after it: members go in reverse order, and the harness
    // is given a pointer to this directory.
    TempDir documents;
    std::unique_ptr<GameHarness> h;

    void open(int scene = 1) {
        HarnessOptions o;
        o.scene = scene;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(kReady);
    }
    App& app() { return h->game.app(); }
    PlayScene& scene() { return h->game.play(); }
    StickerTray& tray() { return scene().tray; }
    const ScreenMetrics& screen() { return app().screen; }
    double leftBound() { return screen().safeLeftX + 5; }
    // The place of the strip's left end at which its right end stands 5 units inside screenEdgeX.
    // The strip's own width is subtracted, so a strip wider than the screen gets a value below
    // leftBound(), and scrolling runs between the two.
    double rightBound() { return screen().screenEdgeX - stripWidth() - 5; }

    // The strip by its left end on the screen.
    double stripX() { return tray().slots().front().background->contentBounds().xMin; }
    double stripWidth() {
        return tray().slots().back().background->contentBounds().xMax - stripX();
    }
    // The group's x is not the strip's left end, so the group is shifted by the difference. With
    // the strip at -100 and leftX at -300, 200 is taken off the group's x.
    void putStripAt(double leftX) { app().layers.stickersGroup->x += leftX - stripX(); }
    // Left edge on screen of category k's first sticker image.
    double firstStickerLeft(int k) {
        // uiStickersIndex holds running totals, so the total of category k - 1 is the zero-based
        // slot at which category k starts. For k = 3 that is uiStickersIndex[1] = 42. Category 1
        // has no total before it and starts at 0.
        const int first = k == 1 ? 0 : tray().uiStickersIndex[k - 2];
        return tray().slots()[first].image->contentBounds().xMin;
    }

    // Each event is followed by a 17 ms step, so the game runs about one frame between two events.
    // That spacing gives a drag its speed. A second finger needs an id of its own.
    void touch(const char* phase, double x, double y, int id = 1) {
        h->run("touch " + std::string(phase) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(id) + "\nadvance 17\n");
    }
    void tap(double x, double y) {
        touch("began", x, y);
        touch("ended", x, y);
    }
    // Finger 1 from (x0, y0) to (x1, y1) in `moves` moves a frame apart, then lifted.
    void drag(double x0, double y0, double x1, double y1, int moves) {
        // The number of moves sets the speed, as the same distance over more frames is a slower
        // finger. The last move already lands on (x1, y1), so the lift adds no distance.
        touch("began", x0, y0);
        for (int i = 1; i <= moves; ++i) touch("moved", x0 + (x1 - x0) * i / moves, y0 + (y1 - y0) * i / moves);
        touch("ended", x1, y1);
    }
    // The control toggles: the same tap closes a shown tray and opens a hidden one, so callers
    // have to know which state they are in.
    void tapClose() { tap(screen().halfW + 72, kBarY); }
    // The buttons stand 40 units apart, counted back from the right: category 4 is 20 units inside
    // safeRightX and category 1 is 140 inside it (20 + 40 * 3).
    double categoryButtonX(int k) { return screen().safeRightX - 20 - 40 * (4 - k); }
    Obj icon(int k) { return nodeNamed(std::to_string(k) + "Icon"); }
    // Looks at the stage's direct children, not deeper, and returns the first match, or null when
    // none has the name.
    Obj nodeNamed(const std::string& name) {
        for (const Obj& o : app().platform.stage->children())
            if (o->name == name) return o;
        return nullptr;
    }
    // Matches play calls on channel 13 with the full path. The same file on another channel does
    // not count.
    bool soundPlayed(const std::string& file) {
        for (const auto& c : h->query("audio"))
            if (c["call"] == "play" && c["channel"] == 13 && c["sound"] == "tillowby/Audio/" + file) return true;
        return false;
    }
    // k runs from 1 to 4, because tabPositions is read at k - 1. It suits a shown tray: closing
    // sets currentTab to 0, for which there is no position. The chosen icon is white and the other
    // three take the app's uiRGB.
    void expectHighlighted(int k) {
        EXPECT_EQ(scene().currentTab, k);
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE("icon " + std::to_string(i));
            const Color expected = i == k ? Color{1, 1, 1, 1} : app().state.uiRGB;
            EXPECT_DOUBLE_EQ(icon(i)->tint.r, expected.r);
            EXPECT_DOUBLE_EQ(icon(i)->tint.g, expected.g);
        }
        EXPECT_DOUBLE_EQ(scene().gameTray->x, scene().tabPositions[k - 1]);
        EXPECT_NEAR(scene().gameUIBar->contentBounds().xMax, scene().gameTray->x + 9, 1e-9) << "the bar follows";
    }
};

TEST_F(TrayTest, OpensWithTheStripSlidInOnTheFirstCategory) {
    open();
    EXPECT_TRUE(scene().trayVisible);
    EXPECT_EQ(app().layers.gameTrayGroup->y, 0);
    EXPECT_NEAR(stripX(), leftBound(), 1e-9);
    expectHighlighted(1);
    EXPECT_EQ(icon(2)->alpha, 1);
    EXPECT_EQ(tray().closeIcon->yScale, 1) << "upright while shown";

    // Running totals, not sizes: the categories hold 12, 30, 31 and 39 stickers, and the last
    // total is the length of the strip.
    const std::vector<int> counts = {12, 42, 73, 112};
    EXPECT_EQ(tray().uiStickersIndex, counts);
    ASSERT_EQ(tray().slots().size(), 112u);
    // The favourites fill slots 0 to 11, so the animals start at slot 12 and the fourth is slot
    // 15. Its index field counts from 1 and is therefore 16.
    const TraySlot& sheep = tray().slots()[15];  // the fourth animal
    EXPECT_EQ(sheep.setID, 2);
    EXPECT_EQ(sheep.stickerID, 13);
    EXPECT_EQ(sheep.index, 16);
    EXPECT_EQ(sheep.image->imagePath, "tillowby/Images/traySticker13.png");
    EXPECT_EQ(sheep.background->imagePath, "tillowby/Images/traySticker13BG.png");
    // Slot 7 lies among the favourites, yet its sticker belongs to category 3, so setID does not
    // tell which part of the strip a slot is in.
    EXPECT_EQ(tray().slots()[7].setID, 3) << "a favourites slot carries the category of its record";
    EXPECT_NEAR(tray().slots()[16].background->contentBounds().xMin - sheep.background->contentBounds().xMax, 5,
                1e-9);
    // The two edges add up to twice the middle, so this checks that the image is centred on the
    // strip's height whatever its size.
    EXPECT_NEAR(sheep.image->contentBounds().yMin + sheep.image->contentBounds().yMax, 2 * kStripY, 1e-9);

    const Bounds box = sheep.image->contentBounds();
    EXPECT_EQ(tray().slotAt(box.xMin + 1, box.yMax - 1), &tray().slots()[15]);
    EXPECT_EQ(tray().slotAt(box.xMax + 2, kStripY), nullptr) << "the gap between two slots";
}

TEST_F(TrayTest, AFingerScrollsTheStripAndFlingsOrEasesBackOntoItsBounds) {
    open();
    // Positions are offsets from a bound, which keeps the table independent of the strip's width
    // and the screen's size.
    struct Case {
        const char* what;
        double start;  // strip's left end, from the left bound (or the right one)
        bool fromRight;
        double dx;
        int moves;
        double end;  // where it settles, from the same bound
        double tolerance;
        double maxBeyond;  // how far past a bound it may get after the release
    };
    // The first two cases drag the same 60 units, from -300 to -360. Over 5 moves the strip runs
    // on by another 60 to -420; over 30 it rests at -360. In the fourth, release is at -100 + 90 =
    // -10 and another 90 would end at 80, so it lands on 0. In the fifth, release is at 50 - 40 =
    // 10 and another 40 would end at -30, so it too lands on the bound.
    const Case cases[] = {
        {"a quick flick carries on by the dragged distance", -300, false, -60, 5, -420, 1, 0},
        {"a slow drag stops where the finger lets go", -300, false, -60, 30, -360, 0, 0},
        {"dragged past the left bound it eases back", 0, false, 60, 30, 0, 0, 60},
        {"a flick that would overshoot the left bound lands on it", -100, false, 90, 5, 0, 0, 20},
        {"a flick that would overshoot the right bound lands on it", 50, true, -40, 5, 0, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double bound = c.fromRight ? rightBound() : leftBound();
        putStripAt(bound + c.start);
        touch("began", 200, kStripY);
        for (int i = 1; i <= c.moves; ++i) touch("moved", 200 + c.dx * i / c.moves, kStripY);
        // The tolerance is tiny because the strip moves one for one with the finger even beyond a
        // bound: the third case holds it 60 units past the left one here. Easing back starts after
        // the release.
        EXPECT_NEAR(stripX(), bound + c.start + c.dx, 1e-9) << "the strip follows the finger";
        touch("ended", 200 + c.dx, kStripY);
        // Starts far below zero so that the first frame replaces it. A strip that stays inside its
        // bounds gives a negative value, which passes a limit of 0.
        double furthest = -1e9;  // beyond the bound, while easing
        // 180 frames make three seconds, as long as kSettle. Stepping frame by frame catches an
        // overshoot that a single look at the end would miss.
        for (int frame = 0; frame < 180; ++frame) {
            h->advance(1000.0 / 60);
            // Positive means past the bound. The sign turns with the side, because the strip
            // passes the right bound when its left end falls below rightBound().
            furthest = std::max(furthest, c.fromRight ? rightBound() - stripX() : stripX() - leftBound());
        }
        EXPECT_NEAR(stripX(), bound + c.end, c.tolerance);
        EXPECT_LE(furthest, c.maxBeyond + 1e-9) << "a flick carries it at most 20 units past a bound";
    }
}

TEST_F(TrayTest, ScrollingEndsAtTheScreenEdgeAndOnlyOnTheStripsBand) {
    open();
    putStripAt(leftBound() - 300);
    // A drag that reaches the screen's left edge lets the strip go there.
    const double left = screen().screenLeftX;
    touch("began", left + 60, kStripY);
    // Steps of 2 units: the 27th move puts the finger 6 units from the edge, and the 28th would
    // put it at 4, inside the 5-unit margin. The strip has then followed for 27 * 2 = 54 units.
    for (int i = 1; i <= 30; ++i) touch("moved", left + 60 - 2 * i, kStripY);
    const double atEdge = stripX();
    EXPECT_NEAR(atEdge, leftBound() - 300 - 54, 1e-9) << "followed until 5 units from the edge";
    touch("ended", left, kStripY);
    h->advance(kSettle);
    EXPECT_NEAR(stripX(), atEdge, 1e-9);

    // The finger travels 100 units sideways at height 90, so a strip that listened there would
    // visibly move.
    drag(200, 90, 100, 90, 30);  // began below the band
    EXPECT_NEAR(stripX(), atEdge, 1e-9);
}

TEST_F(TrayTest, CategoryButtonJumpsAndHoldsItsHighlightUntilTheNextScroll) {
    open();
    tap(categoryButtonX(3), kBarY);
    expectHighlighted(3);  // at once
    // The highlight was checked straight after the tap; the strip itself needs time to slide to
    // the category.
    h->advance(600);
    EXPECT_NEAR(firstStickerLeft(3), screen().safeLeftX + 5, 1e-6);

    // Animals under the screen's centre: the highlight stays on category 3 ...
    putStripAt(stripX() - firstStickerLeft(2) + screen().halfW - 100);
    // The group was moved directly, without a touch. Half a second of frames gives the highlight
    // the chance to follow the strip, and it must not.
    h->advance(500);
    expectHighlighted(3);
    // ... until a finger scrolls the strip.
    tap(100, kStripY);
    // A tap without any move is enough to release the held highlight, which then goes to the
    // category under the screen's centre.
    h->advance(100);
    expectHighlighted(2);

    tap(categoryButtonX(1), kBarY);
    h->advance(600);
    EXPECT_NEAR(stripX(), leftBound(), 1e-6);
    expectHighlighted(1);
}

TEST_F(TrayTest, CloseControlHidesTheTrayAndReopensItOnCategoryOneWhereTheStripWas) {
    open();
    // Category 4 takes the strip far from its left bound, so a reopening that jumped back to
    // category 1 would show in the last check.
    tap(categoryButtonX(4), kBarY);
    h->advance(600);
    const double before = stripX();
    h->query("audio");

    tapClose();
    // trayVisible and currentTab change at the press, while the slide is still running.
    // trayVisible therefore tells where the tray is heading, and isSliding() whether it has
    // arrived.
    EXPECT_FALSE(scene().trayVisible);
    EXPECT_EQ(scene().currentTab, 0);
    EXPECT_TRUE(tray().isSliding());
    EXPECT_TRUE(soundPlayed("close.mp3"));
    h->advance(100);
    const Obj layer = app().layers.gameTrayGroup;
    EXPECT_LT(layer->y, 0);
    EXPECT_GT(layer->y, screen().screenTopY - 100);
    // The mask's y is relative to the layer, so it has to grow as the layer rises for the sum to
    // stay at 70.5. With the layer at -40 the mask would stand at 110.5.
    EXPECT_NEAR(layer->y + layer->mask->y, 70.5, 1e-9) << "a closing tray slides through a window fixed on screen";
    h->advance(500);
    EXPECT_FALSE(tray().isSliding());
    EXPECT_EQ(layer->y, screen().screenTopY - 100);
    EXPECT_EQ(scene().gameTray->x, screen().screenEdgeX + 210);
    EXPECT_NEAR(scene().gameUIBar->contentBounds().xMax, scene().gameTray->x + 9, 1e-9);
    EXPECT_EQ(icon(1)->alpha, 0);
    EXPECT_EQ(tray().closeIcon->yScale, -1) << "mirrored while hidden";

    tapClose();
    EXPECT_TRUE(scene().trayVisible);
    EXPECT_TRUE(soundPlayed("open.mp3"));
    h->advance(100);
    // On the way in, the mask keeps a fixed place within the layer, so on screen it travels with
    // it, unlike on the way out.
    EXPECT_NEAR(layer->mask->y, screen().screenTopY + layer->contentBounds().height() / 2, 1e-9)
        << "an opening tray carries its window";
    h->advance(600);
    EXPECT_EQ(layer->y, 0);
    expectHighlighted(1);
    EXPECT_NEAR(stripX(), before, 1e-9) << "the strip stays where it was";
}

TEST_F(TrayTest, WhileHiddenATapOnACategorysPlaceOpensTheTrayOnThatCategory) {
    open();
    tapClose();
    h->advance(600);
    // The icons are invisible by now, but their places still respond. Unlike the close control,
    // which leaves the strip where it was, this also moves the strip to the category.
    tap(categoryButtonX(2), kBarY);
    EXPECT_TRUE(scene().trayVisible);
    h->advance(600);
    expectHighlighted(2);
    EXPECT_NEAR(firstStickerLeft(2), leftBound(), 1e-6);
}

TEST_F(TrayTest, VerticalSwipesAtTheTopOpenAndCloseTheTray) {
    open();
    struct Case {
        const char* what;
        bool shownBefore;
        double x0, y0, x1, y1;
        bool shownAfter;
    };
    // Opening depends on where the swipe began, closing on where it ended. Down from 75 to 95
    // opens, but 85 to 105 does not; up from 100 to 70 closes, but 110 to 85 does not.
    const Case cases[] = {
        {"down from the top opens", false, 100, 75, 100, 95, true},
        {"too far sideways", false, 100, 75, 112, 95, false},
        {"only 10 units down", false, 100, 75, 100, 85, false},
        {"began below the top 80 units", false, 100, 85, 100, 105, false},
        {"up into the top closes", true, 100, 100, 100, 70, false},
        {"up but ending below the top 80 units", true, 100, 110, 100, 85, true},
        {"down on an open tray", true, 100, 75, 100, 95, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one tray, and each leaves it in its own state, so it is toggled only
        // when that differs from the state needed. The wait that follows lets the slide end, since
        // swipes are ignored during one.
        if (scene().trayVisible != c.shownBefore) tapClose();
        h->advance(600);
        drag(c.x0, c.y0, c.x1, c.y1, 4);
        EXPECT_EQ(scene().trayVisible, c.shownAfter);
        h->advance(600);
    }
}

TEST_F(TrayTest, SwipesDoNothingWithASecondFingerDuringATweenOrAfterAClosePress) {
    open();
    tapClose();
    h->advance(600);

    touch("began", 100, 75);
    // The second finger goes down before the first one moves. The first finger's path is the one
    // that opens the tray when it is alone.
    touch("began", 300, 300, 2);
    touch("moved", 100, 95);
    touch("ended", 100, 95);
    EXPECT_FALSE(scene().trayVisible) << "another finger is on the play area";
    // Lifted so that the next steps are not held back by this finger.
    touch("ended", 300, 300, 2);

    tapClose();  // opens; the close tween still runs below
    // This closes the tray again in mid-slide, so trayVisible is false and a swipe that took
    // effect would turn it true.
    tapClose();
    drag(100, 75, 100, 95, 4);
    EXPECT_FALSE(scene().trayVisible) << "the tray is still sliding";

    h->advance(600);
    tapClose();
    h->advance(600);
    touch("began", screen().halfW + 72, kBarY);  // the close control closes it ...
    // Waits out the slide, so that the tween cannot be what stops the swipe. Its path, 30 units
    // down from height 10, would otherwise open the tray.
    h->advance(600);
    touch("moved", screen().halfW + 72, kBarY + 30);
    touch("ended", screen().halfW + 72, kBarY + 30);
    EXPECT_FALSE(scene().trayVisible) << "... and a swipe of the same touch does not toggle it again";
}

TEST_F(TrayTest, CloseControlCoversTheBarByTrayAndLockState) {
    // The harness is built here instead of through open(), which would run on until the tray is
    // shown.
    HarnessOptions o;
    o.scene = 1;
    h = std::make_unique<GameHarness>(o, &documents);
    h->advance(3000);  // first slice built, tray not yet shown
    // The undo control, one slot right of the lock control, stays out of both areas.
    const double r = screen().safeLeftX + 100, l = r + 40, u = l + 40, f = categoryButtonX(1),
                 edge = screen().screenEdgeX;
    // closeAreas holds the right area first and the left one second. The limits are centres of
    // 40-unit slots plus or minus 20, so they fall on slot borders.
    auto expectAreas = [&](double rightFrom, double rightTo, double leftFrom, double leftTo) {
        const Obj right = tray().closeAreas.at(0), left = tray().closeAreas.at(1);
        EXPECT_NEAR(right->contentBounds().xMin, rightFrom, 1e-9);
        EXPECT_NEAR(right->contentBounds().xMax, rightTo, 1e-9);
        EXPECT_NEAR(left->contentBounds().xMin, leftFrom, 1e-9);
        EXPECT_NEAR(left->contentBounds().xMax, leftTo, 1e-9);
        EXPECT_EQ(right->name, "close");
        EXPECT_TRUE(right->isHitTestable);
    };
    {
        SCOPED_TRACE("at load");
        expectAreas(u + 20, edge, r + 20, l);
        EXPECT_EQ(tray().closeIcon->yScale, -1);
    }
    struct Case {
        bool shown, lock;
        double rightTo, leftTo;
    };
    // With r at safeLeftX + 100, the left area starts at +120. A lock icon ends it at l - 20, also
    // +120, so it has no width. Without one, l + 20 and u - 20 are both +160, and the area is 40
    // wide and stops where the undo slot begins. The right area stops short of the category
    // buttons while the tray is shown and reaches the screen's edge while it is hidden.
    const Case cases[] = {
        {true, true, f - 20, l - 20},
        {true, false, f - 20, l + 20},
        {false, true, edge, l - 20},
        {false, false, edge, u - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown ? "shown" : "hidden") + (c.lock ? ", lock icon" : ", no lock icon"));
        // The state is set directly, without a press or a slide, so layOutCloseControl() has to be
        // called for the areas to follow.
        scene().trayVisible = c.shown;
        // A copy for the lambda to capture by value, as the tray holds on to the function after
        // this iteration ends.
        const bool lock = c.lock;
        tray().lockIconShowing = [lock] { return lock; };
        tray().layOutCloseControl();
        expectAreas(u + 20, c.rightTo, r + 20, c.leftTo);
        EXPECT_EQ(tray().closeIcon->yScale, c.shown ? 1 : -1);
    }
}

TEST_F(TrayTest, TheNextSceneOpensOnTheCategoryLeftHighlightedWithAFreshTray) {
    open();
    // Changes scene within the same running app, so whatever it keeps between scenes is carried
    // over; a new harness would start without it. The level and image are set before loadGame().
    auto reopen = [&](int level) {
        scene().removeGame();
        h->advance(1500);
        app().state.level = app().state.currentLevel = level;
        app().state.imageID = app().menuDetails.byId(level)->imageID;
        app().screens.show(Screen::game);
        scene().loadGame();
        h->advance(kReady);
    };
    tap(categoryButtonX(3), kBarY);
    h->advance(600);
    reopen(2);
    EXPECT_EQ(tray().slots().size(), 112u) << "the strip is built afresh";
    EXPECT_EQ(tray().uiStickersIndex.size(), 4u);
    // Two nodes for each of the 112 slots, an image and a background. Leftovers from the first
    // scene would raise the number.
    EXPECT_EQ(app().layers.stickersGroup->children().size(), 224u);
    int closeAreas = 0;
    // The comparison adds 1 for a match and 0 otherwise. Areas left behind by the previous scene
    // would bring the total above two.
    for (const Obj& o : app().platform.stage->children()) closeAreas += o->name == "close";
    EXPECT_EQ(closeAreas, 2);
    EXPECT_TRUE(scene().trayVisible);
    expectHighlighted(3);
    EXPECT_NEAR(firstStickerLeft(3), leftBound(), 1e-6) << "the strip slid in to that category";

    // Closing sets currentTab to 0, so there is no highlighted category to carry over, and the
    // next scene opens on the first.
    tapClose();
    h->advance(600);
    reopen(3);
    expectHighlighted(1);
    EXPECT_NEAR(stripX(), leftBound(), 1e-6);
}

// ---- Favourites order of category 1 ----------------------------------------

struct FavouritesTest : ::testing::Test {
    GameHarness h;
    App& app() { return h.game.app(); }
    // A reference to the live list of category 1, so assigning to it resets what
    // updateFavourites() reorders.
    std::vector<StickerRef>& all() { return app().stickerDetails.categories()[0].references; }
    // A record in catalogue order with every count 0 but those given.
    void record(std::initializer_list<std::pair<StickerRef, int>> counts) {
        nlohmann::json r = nlohmann::json::array();
        for (const StickerRef& s : app().stickerDetails.allStickers()) {
            int favorited = 0;
            for (const auto& [sticker, n] : counts)
                if (sticker == s) favorited = n;
            r.push_back({{"setID", s.setID}, {"stickerID", s.stickerID}, {"favorited", favorited}});
        }
        size_t skipped = 0, merged = 0;
        // Replaces the app's whole record, so counts from an earlier call do not linger.
        app().saved.favoriteSavedData = Favourites::fromJson(r, skipped, merged);
    }
};

// Pairs of setID and stickerID. The list keeps its length of 12, which is why a newcomer costs the
// last entry its place.
const std::vector<StickerRef> kShipped = {{2, 4},  {2, 6},  {2, 3},  {2, 10}, {2, 95}, {4, 20},
                                          {4, 22}, {3, 88}, {3, 9},  {4, 57}, {4, 61}, {4, 59}};

TEST_F(FavouritesTest, MissingEntriesAreAppendedAndExistingOnesKept) {
    ASSERT_EQ(all(), kShipped);
    size_t skipped = 0, merged = 0;
    app().saved.favoriteSavedData = Favourites::fromJson(
        nlohmann::json::parse(
            R"([{"setID": 3, "stickerID": 9, "favorited": 0}, {"setID": 2, "stickerID": 6, "favorited": "2"}])"),
        skipped, merged);
    h.game.play().tray.updateFavourites();
    const auto& r = app().saved.favoriteSavedData.entries();
    const auto stickers = app().stickerDetails.allStickers();
    ASSERT_EQ(r.size(), stickers.size()) << "every sticker once, none twice";
    EXPECT_EQ(r[0].sticker, (StickerRef{3, 9})) << "existing entries keep their place";
    EXPECT_EQ(r[1].favorited, 2) << "a count written as text is a count";
    // Neither of the two entries given is the catalogue's first sticker, so the appended ones
    // begin with it.
    EXPECT_EQ(r[2].sticker, stickers[0]) << "the first sticker of the catalogue missing from the list comes next";
    EXPECT_EQ(r[2].favorited, 0);
    EXPECT_EQ(r.back().sticker.setID, 4);
    app().saved.favoriteSavedData.countPull({2, 6});
    h.game.play().tray.updateFavourites();
    EXPECT_EQ(all()[0], (StickerRef{2, 6})) << "the one count moved its sticker to the front";
}

TEST_F(FavouritesTest, HigherCountsMoveForwardAndNewcomersPushOutTheLast) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<StickerRef, int>> counts;
        std::vector<StickerRef> expected;
    };
    // In the second case {4, 61} with 3 goes first, while {3, 9} stops behind {2, 4} because equal
    // counts do not pass each other; the entries at 0 keep their shipped order. In the last, {2,
    // 13} with 2 passes the zeros but not the two 4s and lands third, and {4, 59} drops out.
    const Case cases[] = {
        {"a count moves an entry to the front",
         {{{3, 9}, 5}},
         {{3, 9}, {2, 4}, {2, 6}, {2, 3}, {2, 10}, {2, 95}, {4, 20}, {4, 22}, {3, 88}, {4, 57}, {4, 61}, {4, 59}}},
        {"it passes only lower counts",
         {{{2, 4}, 1}, {{3, 9}, 1}, {{4, 61}, 3}},
         {{4, 61}, {2, 4}, {3, 9}, {2, 6}, {2, 3}, {2, 10}, {2, 95}, {4, 20}, {4, 22}, {3, 88}, {4, 57}, {4, 59}}},
        {"a sticker not in the list enters and the last leaves",
         {{{2, 13}, 2}},
         {{2, 13}, {2, 4}, {2, 6}, {2, 3}, {2, 10}, {2, 95}, {4, 20}, {4, 22}, {3, 88}, {3, 9}, {4, 57}, {4, 61}}},
        {"a newcomer stops behind higher counts",
         {{{2, 4}, 4}, {{2, 6}, 4}, {{2, 13}, 2}},
         {{2, 4}, {2, 6}, {2, 13}, {2, 3}, {2, 10}, {2, 95}, {4, 20}, {4, 22}, {3, 88}, {3, 9}, {4, 57}, {4, 61}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // updateFavourites() changes the list in place, so each case starts again from the shipped
        // order.
        all() = kShipped;
        record(c.counts);
        h.game.play().tray.updateFavourites();
        EXPECT_EQ(all(), c.expected);
    }
}

TEST(FavouritesOpening, TheTrayOpensWithTheFavouritesOrder) {
    TempDir documents;
    // Written before the harness is created, so the game finds the files when it starts. Three
    // shipped favourites have no pulls, and {2, 13}, which is not among the twelve, has seven.
    documents.write("favoriteData.txt", R"([{"setID": 2, "stickerID": 4, "favorited": 0},
        {"setID": 2, "stickerID": 6, "favorited": 0}, {"setID": 2, "stickerID": 3, "favorited": 0},
        {"setID": 2, "stickerID": 13, "favorited": 7}])");
    documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
        "enableMusic": true, "convertedStickers": true, "convertedFavorite": true})");
    HarnessOptions o;
    o.scene = 1;
    GameHarness h(o, &documents);
    h.advance(kReady);
    const auto& slots = h.game.play().tray.slots();
    EXPECT_EQ(slots[0].stickerID, 13);
    EXPECT_EQ(slots[0].image->imagePath, "tillowby/Images/traySticker13.png");
    // The newcomer in front shifts the others back by one: {4, 61} moves from slot 10 to slot 11,
    // and {4, 59} falls off the end.
    EXPECT_EQ(slots[11].stickerID, 61) << "the last entry left";
    // Read back from disk: the file began with four records and now has one for each sticker of
    // the catalogue, so the completed list was saved as well as used.
    const auto saved = nlohmann::json::parse(documents.read("favoriteData.txt"));
    EXPECT_EQ(saved.size(), h.game.app().stickerDetails.allStickers().size()) << "written with the new entries";
}

}  // namespace
}  // namespace tb::testing
