// SPDX-License-Identifier: GPL-2.0-or-later
// Playing a scene with keys only, as a child on a keyboard, a switch or a
// controller does: the pointer's presses are a finger's, so the same play
// with keys and with touches leaves the same saved layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "input/key_pointer.h"
#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

constexpr double kFrame = 1000.0 / 60;
const char* const kRight = "right 1073741903", *const kLeft = "left 1073741904", *const kDown = "down 1073741905",
                  *const kUp = "up 1073741906", *const kSpace = "space 32";

// Every digit: the touches land exactly where the pointer was.
std::string at(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g %.17g", x, y);
    return text;
}

// One press of the pointer (or one finger): down at `from` at `startMs`,
// then where it was after each frame, lifted at `endMs`; then the layout is
// read at `readMs`.
struct Gesture {
    Vec2 from;
    std::vector<Vec2> path;
    double startMs, endMs, readMs = 0;
};

struct KeyPointerTest : ::testing::Test {
    TempDir documents;
    std::unique_ptr<GameHarness> h;
    std::vector<Gesture> gestures;   // what the keys did, for the touches to do again
    std::vector<std::string> files;  // the layout after each step
    double now() { return h->state()["timeMs"].get<double>(); }
    void advanceTo(double ms) { h->advance(ms - now()); }

    void open() {
        h.reset();
        documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "convertedStickers": true,
            "convertedFavorite": true})");
        documents.write("stickerData.txt", "[[]]");
        // The favourites too: a pull moves its sticker up the first category.
        std::filesystem::remove(documents.file("favoriteData.txt"));
        HarnessOptions o;
        o.scene = 1;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(8000);
    }
    KeyPointer& pointer() { return h->game.keyPointer(); }
    Vec2 where() { return pointer().position(); }
    void key(const std::string& phase, const char* k) { h->run("key " + phase + " " + k + "\n"); }
    // Holds a direction key for `frames` frames.
    void hold(const char* k, int frames) {
        key("down", k);
        h->advance(frames * kFrame);
        key("up", k);
    }
    // Moves the pointer `distance` units along an axis: held as long as the
    // acceleration allows without passing it, then a frame's tap at a time.
    void travel(double distance, const char* plus, const char* minus) {
        const char* k = distance >= 0 ? plus : minus;
        double left = std::abs(distance), run = 0;
        int frames = 0;
        while (run + KeyPointer::speedAfter(frames + 1) <= left) run += KeyPointer::speedAfter(++frames);
        if (frames > 0) hold(k, frames);
        for (int i = 0; i < static_cast<int>(left - run); ++i) hold(k, 1);
    }
    void steer(Vec2 target) {
        if (!pointer().shown()) hold(kDown, 1);  // shows it, from the middle of the screen
        travel(target.x - where().x, kRight, kLeft);
        travel(target.y - where().y, kDown, kUp);
    }
    // A press at the pointer, moved `frames` frames by `k` (none: still), released after `holdMs`.
    void press(const char* k, int frames, double holdMs = 300) {
        Gesture g{where(), {}, now(), 0};
        key("down", kSpace);
        h->advance(kFrame);
        if (k) {
            key("down", k);
            for (int i = 0; i < frames; ++i) {
                h->advance(kFrame);
                g.path.push_back(where());
            }
            key("up", k);
        }
        h->advance(holdMs);
        g.endMs = now();
        gestures.push_back(g);
        key("up", kSpace);
        h->advance(600);
    }
    // The centre of the object of that name that stands on the screen.
    Vec2 centreOf(const std::string& name) {
        const ScreenMetrics& s = h->game.app().screen;
        const auto found = findNodes(h->query("dump"), [&](const nlohmann::json& n) {
                           const auto& r = n["bounds"];
                           const double x = (r[0].get<double>() + r[2].get<double>()) / 2;
                           return n.value("name", "") == name && x > s.screenLeftX && x < s.screenEdgeX;
                       });
        if (found.empty()) ADD_FAILURE() << "no " << name << " on the screen";
        const auto b = found.empty() ? nlohmann::json{0, 0, 0, 0} : found[0]["bounds"];
        return {(b[0].get<double>() + b[2].get<double>()) / 2, (b[1].get<double>() + b[3].get<double>()) / 2};
    }
    // A tray slot well inside the screen other than `slot`.
    std::string anotherSlot(const std::string& slot) {
        const ScreenMetrics& s = h->game.app().screen;
        for (const auto& n : findNodes(h->query("dump"), [&](const nlohmann::json& n) {
                 const std::string name = n.value("name", "");
                 const auto& r = n["bounds"];
                 const double x = (r[0].get<double>() + r[2].get<double>()) / 2;
                 return name.rfind("traySticker", 0) == 0 && name.find("BG") == std::string::npos && name != slot &&
                        x > s.screenLeftX + 60 && x < s.screenEdgeX - 60;
             }))
            return n["name"];
        ADD_FAILURE() << "no other slot on the screen";
        return slot;
    }
    void noteFile() {
        gestures.back().readMs = now();
        files.push_back(documents.read("stickerData.txt"));
    }
    // The same presses as touches of one finger, at the same times.
    std::vector<std::string> replayWithTouches() {
        open();
        std::vector<std::string> touched;
        for (const Gesture& g : gestures) {
            advanceTo(g.startMs);
            h->run("touch began " + at(g.from.x, g.from.y) + "\n");
            h->advance(kFrame);
            for (const Vec2& p : g.path) {  // the pointer moves in a frame, a finger's move comes after it
                h->advance(kFrame);
                h->run("touch moved " + at(p.x, p.y));
            }
            advanceTo(g.endMs);
            const Vec2 to = g.path.empty() ? g.from : g.path.back();
            h->run("touch ended " + at(to.x, to.y));
            advanceTo(g.readMs);
            touched.push_back(documents.read("stickerData.txt"));
        }
        return touched;
    }
};

TEST_F(KeyPointerTest, AWholeScenePlayedWithKeysSavesWhatTheSamePlayWithTouchesSaves) {
    open();
    EXPECT_FALSE(pointer().shown()) << "not before a key is used";
    const auto step = [&](double wait) {
        h->advance(wait);
        noteFile();
    };
    steer(centreOf("traySticker4"));  // pull the cow down out of the tray
    press(kDown, 40);
    step(0);
    ASSERT_EQ(h->game.play().uiStickersPlaced.size(), 1u);
    press(kRight, 30);  // drag it (it turns to face the way it goes)
    step(0);
    press(nullptr, 0, 0);  // tap it
    step(6000);
    press(nullptr, 0, 3300);  // hold it still: locked
    step(0);
    ASSERT_TRUE(h->game.play().uiStickersPlaced.at(0)->locked);
    steer(centreOf(anotherSlot("traySticker4")));  // and another sticker
    press(kDown, 45);
    step(0);
    steer(centreOf("eraseIcon"));  // clear, yes
    press(nullptr, 0, 0);
    step(0);
    ASSERT_EQ(h->game.app().screens.current(), Screen::confirmation);
    steer(centreOf("yes"));
    press(nullptr, 0, 0);
    step(700);
    EXPECT_EQ(nlohmann::json::parse(files.back()).at(0).size(), 0u);
    steer(centreOf("undoIcon"));  // and back again
    press(nullptr, 0, 0);
    step(0);
    EXPECT_EQ(nlohmann::json::parse(files.back()).at(0).size(), 2u);
    steer(centreOf("backIcon"));
    press(nullptr, 0, 0);
    step(2500);
    EXPECT_EQ(h->game.app().screens.current(), Screen::select);
    EXPECT_FALSE(pointer().shown()) << "gone with the scene";

    EXPECT_EQ(replayWithTouches(), files);
    EXPECT_EQ(h->game.app().screens.current(), Screen::select);
}

// At either edge of the screen, with the strip at either of its ends, a pull
// takes the sticker under the pointer, the same one touches at its place take.
TEST_F(KeyPointerTest, PullsAtTheScreensEdgesTakeWhatTouchesThereTake) {
    const struct Case {
        const char* what;
        bool stripAtItsEnd, rightEdge;
    } cases[] = {{"left edge, strip at its start", false, false},
                 {"right edge, strip at its start", false, true},
                 {"left edge, strip at its end", true, false},
                 {"right edge, strip at its end", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gestures.clear();
        files.clear();
        open();
        const ScreenMetrics& s = h->game.app().screen;
        const double trayY = centreOf("4Icon").y + 40;  // the strip's middle, under the category buttons
        const auto stripRight = [&] {
            return nodesNamed(h->query("dump"), "stickersGroup").at(0)["bounds"][2].get<double>();
        };
        if (c.stripAtItsEnd) {
            steer(centreOf("4Icon"));  // the last category, then the strip dragged on to its end
            press(nullptr, 0, 0);
            h->advance(1500);
            for (double before = 1e9; stripRight() < before - 1;) {
                before = stripRight();
                steer({s.screenEdgeX - 20, trayY});
                press(kLeft, 110, 0);
                h->advance(1500);
            }
            ASSERT_LT(stripRight(), s.screenEdgeX) << "the strip's last sticker is on the screen";
        }
        steer({c.rightEdge ? s.screenEdgeX : s.screenLeftX, trayY});
        hold(c.rightEdge ? kRight : kLeft, 20);  // against the edge
        ASSERT_EQ(where().x, c.rightEdge ? s.screenEdgeX : s.screenLeftX);
        // Either end of the strip leaves a gap at its edge of the screen: nothing is pulled there.
        const TraySlot* under = h->game.play().tray.slotAt(where().x, where().y);
        EXPECT_EQ(under != nullptr, c.rightEdge != c.stripAtItsEnd);
        const Bounds b = under ? under->image->contentBounds() : Bounds{};
        const double underX = (b.xMin + b.xMax) / 2;
        press(kDown, 40);
        noteFile();
        const auto pulled = nlohmann::json::parse(files.back()).at(0);
        ASSERT_EQ(pulled.size(), under ? 1u : 0u);
        if (under) {
            EXPECT_NEAR(pulled[0]["x"].get<double>(), underX, 1e-6) << "the sticker under it";
        }
        EXPECT_EQ(replayWithTouches().back(), files.back());
    }
}

TEST_F(KeyPointerTest, SpeedsUpWhileHeldAndStaysOnTheScreen) {
    open();
    hold(kRight, 1);
    ASSERT_TRUE(pointer().shown());
    const Vec2 start = where();
    hold(kRight, 1);
    EXPECT_NEAR(where().x - start.x, 1, 1e-9) << "a tap moves one unit, for placing exactly";
    hold(kLeft, 30);
    const double halfSecond = start.x + 1 - where().x;
    const double from = where().x;
    hold(kRight, 60);
    EXPECT_GT(where().x - from, 2.5 * halfSecond) << "held twice as long, it goes much more than twice as far";
    hold(kUp, 400);
    EXPECT_EQ(where().y, h->game.app().screen.screenTopY);
    const auto node = nodesNamed(h->query("dump"), "keyPointer").at(0);
    EXPECT_TRUE(node["visible"].get<bool>());
}

TEST_F(KeyPointerTest, AControllersStickAndAPressOnceAndATouchUserNeverSeesIt) {
    documents.write("stickerData.txt",
                    R"([[{"setID": 2, "stickerID": 4, "w": 188, "h": 144, "x": 256, "y": 250, "rotation": 0,
                          "scale": 1, "locked": false}]])");
    HarnessOptions o;
    o.scene = 1;
    h = std::make_unique<GameHarness>(o, &documents);
    h->advance(8000);
    h->run("touch began 100 300\nadvance 17\ntouch ended 100 300\nadvance 17\n");
    EXPECT_TRUE(nodesNamed(h->query("dump"), "keyPointer").empty()) << "touches never show it";

    h->run("pad down down\nadvance 500\npad up down\nadvance 17\n");
    ASSERT_TRUE(pointer().shown());
    EXPECT_GT(where().y, h->game.app().screen.halfH + 20);
    h->run("pad down a\nadvance 17\n");
    EXPECT_TRUE(pointer().pressed());
    EXPECT_EQ(h->game.play().selectedSticker, 1) << "the cow under it is held";
    h->run("pad up a\nadvance 17\n");
    EXPECT_FALSE(pointer().pressed());
    EXPECT_EQ(h->game.play().animationRequests, 1) << "one tap for the d-pad centre and A together";
}

}  // namespace
}  // namespace tb::testing
