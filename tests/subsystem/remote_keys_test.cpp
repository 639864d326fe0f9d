// SPDX-License-Identifier: GPL-2.0-or-later
// The remote-key adapter, the app-wide event functions and the simulator's
// keyboard mapper, on the game in this process.
#include <gtest/gtest.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "input/key_table.h"
#include "platform/gamepad.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Follows a key press from its raw code to the app event, one stage per group of tests. A table
// picked by platform and device turns the code into an app key name, the adapter posts that name
// as "onFTVKey" through the app's event functions, and in the simulator a mapper first renames
// keyboard keys to controller buttons. Controller buttons and the stick are checked separately, as
// the key events or press changes they produce. The tests that send keys through the adapter must
// first advance the harness clock, because the adapter starts listening only after a delay.
TEST(KeyTable, CodesByPlatformAndDevice) {
    struct Case {
        const char* platform;
        bool fireTV;
        const char* device;
        int code;
        // An empty name means that the chosen table has no app key for that code on that device.
        const char* name;
    };
    const Case cases[] = {
        {"Win", false, "keyboard", 83, "select"},        {"Win", false, "keyboard", 66, "back"},
        {"Win", false, "keyboard", 38, "up"},            {"Win", true, "keyboard", 23, ""},  // Windows wins over Fire TV
        {"Mac OS X", false, "keyboard", 1, "select"},    {"Mac OS X", false, "keyboard", 11, "back"},
        {"Mac OS X", false, "keyboard", 35, "mediaPlayPause"},
        {"Mac OS X", false, "gamepad", 96, ""},          // no controller buttons on the simulators
        {"Android", true, "keyboard", 4, "back"},        {"Android", true, "keyboard", 97, "back"},
        {"Android", true, "gamepad", 97, "back"},        {"Android", true, "keyboard", 23, "select"},
        {"Android", true, "keyboard", 96, "buttonA"},    {"Android", true, "keyboard", 100, "buttonY"},
        {"Android", true, "keyboard", 82, "menu"},       {"Android", true, "keyboard", 15, ""},  // the 8 key
        {"Android", false, "keyboard", 23, ""},          // not a TV: no table
        {"iPhone OS", true, "keyboard", 23, "select"},   {"iPhone OS", false, "gamepad", 23, ""},
        {"Linux", false, "keyboard", SDLK_UP, "up"},     {"Linux", false, "keyboard", SDLK_DOWN, "down"},
        {"Linux", false, "keyboard", SDLK_LEFT, "left"}, {"Linux", false, "keyboard", SDLK_RIGHT, "right"},
        {"Linux", false, "keyboard", SDLK_RETURN, "select"}, {"Linux", false, "keyboard", SDLK_KP_ENTER, "select"},
        {"Linux", false, "keyboard", SDLK_SPACE, "select"},  {"Linux", false, "keyboard", SDLK_ESCAPE, "back"},
        {"Linux", false, "keyboard", SDLK_BACKSPACE, "back"}, {"Linux", false, "keyboard", SDLK_m, "menu"},
        {"Linux", false, "keyboard", SDLK_r, "mediaRewind"}, {"Linux", false, "keyboard", SDLK_f, "mediaFastForward"},
        {"Linux", false, "keyboard", SDLK_p, "mediaPlayPause"},
        // A keyboard's "a" shares its code with controller button B, and is no "back".
        {"Linux", false, "keyboard", SDLK_a, ""},        {"Linux", false, "gamepad", 97, "back"},
        {"Linux", false, "keyboard", SDLK_5, ""},        {"Linux", false, "gamepad", 23, "select"},
        {"Linux", true, "keyboard", 23, ""},             // the desktop's own codes, store or not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.fireTV ? " TV " : " ") + c.device + " " + std::to_string(c.code));
        // The platform and TV flag pick the table, and the code and device are then looked up in
        // it. Code 23 shows why all four matter: it is "select" on Android with the flag set,
        // nothing without it, and on Linux "select" from a gamepad but nothing from a keyboard.
        EXPECT_EQ(KeyTable::choose(c.platform, c.fireTV).nameFor(c.code, c.device), c.name);
    }
}

// Everything posted as "onFTVKey", and what the raw keys after the adapter see.
struct RemoteKeys : ::testing::Test {
    // Static, because the initializer of h calls it while the fixture is still being built. The
    // "device" environment keeps the simulator's mapper out, so the adapter receives the raw key
    // names and codes just as the tests send them.
    static HarnessOptions fireTV() {
        HarnessOptions o;
        o.store = "Amazon";
        o.model = "AFTMM";
        o.platformName = "Android";
        o.environment = "device";
        return o;
    }
    GameHarness h{fireTV()};
    std::vector<nlohmann::json> posted;
    std::vector<std::string> later;  // raw keys that reached a listener after the adapter

    void SetUp() override {
        h.platform.events.listen("onFTVKey", [this](const nlohmann::json& e) { posted.push_back(e); });
    }
    // Call this only once the clock has passed the adapter's start. Registered earlier, this
    // listener would stand ahead of the adapter and also see the keys that the adapter consumes.
    // It returns false so that the result of key() reflects the adapter alone.
    void listenAfterAdapter() {
        h.platform.events.addKeyListener([this](const KeyEvent& e) {
            later.push_back(e.phase + " " + e.keyName + " " + std::to_string(e.nativeKeyCode));
            return false;
        });
    }
    // Returns true when a listener consumed the key, which here means that the adapter found an
    // app name for it.
    bool key(const char* phase, const char* name, int code, const char* device = "keyboard") {
        return h.platform.events.deliverKey({phase, name, code, device});
    }
};

TEST_F(RemoteKeys, KeysOfTheFirstHundredMillisecondsPostNothing) {
    EXPECT_FALSE(key("down", "back", 4));
    h.advance(80);  // five frames: 83 ms
    EXPECT_FALSE(h.game.remoteKeys().listening());
    EXPECT_FALSE(key("up", "back", 4));
    // At least one more frame runs, which takes the clock from 83 ms to 100 ms or later.
    h.advance(17);
    EXPECT_TRUE(h.game.remoteKeys().listening());
    EXPECT_TRUE(key("down", "back", 4));
    // A count of one also shows that the two early keys were dropped, not held back and posted
    // once listening began.
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(RemoteKeys, APressAndReleaseAreBeganAndEndedWithTheRawFields) {
    h.advance(200);
    listenAfterAdapter();
    // The raw name is deliberately meaningless: "back" in the event can only have come from code
    // 97.
    EXPECT_TRUE(key("down", "whatever", 97, "gamepad"));
    h.advance(500);
    EXPECT_TRUE(key("up", "whatever", 97, "gamepad"));
    ASSERT_EQ(posted.size(), 2u);
    // The time is copied from the event itself, so this comparison covers the other fields exactly
    // and still fails on an extra one. The time is checked by difference below.
    EXPECT_EQ(posted[0], (nlohmann::json{{"name", "onFTVKey"},
                                         {"keyName", "back"},
                                         {"phase", "began"},
                                         {"nativeKeyCode", 97},
                                         {"device", "gamepad"},
                                         {"time", posted[0]["time"]}}));
    EXPECT_EQ(posted[1]["phase"], "ended");
    // The tolerance is one frame, since the clock moves in whole frames of about 16.7 ms.
    EXPECT_NEAR(posted[1]["time"].get<double>() - posted[0]["time"].get<double>(), 500, 17);
    EXPECT_TRUE(later.empty()) << "a key with an app key name is consumed";
}

TEST_F(RemoteKeys, AKeyOutsideTheTableGoesOnUntouched) {
    h.advance(200);
    listenAfterAdapter();
    EXPECT_FALSE(key("down", "8", 15));
    EXPECT_TRUE(posted.empty());
    // Phase, name and code arrive as sent, so later listeners can still handle keys that the app
    // has no name for.
    EXPECT_EQ(later, (std::vector<std::string>{"down 8 15"}));
}

TEST_F(RemoteKeys, TheDebugLevelsPrintTheKeyAndTheEvent) {
    h.advance(200);
    // A second adapter on the same app, at debug level 2. Its onKey is called directly, not
    // through the platform's events, so the harness's own adapter does not see the key and exactly
    // one event is posted.
    RemoteKeyAdapter loud(h.game.app(), 2);
    loud.load();
    h.platform.diagnostics.setEnabled(true);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(loud.onKey({"down", "x", 23}));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The printed line carries the app key name "select" and the phase "began", not the raw "x"
    // and "down".
    EXPECT_NE(printed.find("select :23 :began\nTable Dump:\n-----\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("keyName (string)               == select (string)               \n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("-----\npost( 'onFTVKey' )\n"), std::string::npos) << printed;
    EXPECT_EQ(posted.size(), 1u);
}

TEST(AppEventFunctions, PostStampsNameAndTimeAndAnExistingSetStays) {
    GameHarness h;  // the desktop loads the adapter, which installed the set
    AppEventFunctions& f = h.game.app().eventFunctions;
    ASSERT_TRUE(f.installed());
    // A second install reports false and leaves the functions already there in place.
    EXPECT_FALSE(installAppEventFunctions(f, h.platform));

    std::vector<nlohmann::json> got;
    const ListenerId id = f.listen("ping", [&](const nlohmann::json& e) { got.push_back(e); });
    h.advance(100);
    // The caller's "name" is overwritten by the event name, while a "time" given by the caller, as
    // in the next post, is kept. A null payload becomes an object holding just the two stamps.
    f.post("ping", {{"n", 1}, {"name", "other"}}, 0);
    f.post("ping", {{"time", 5}}, 0);
    f.post("ping", nullptr, 0);
    f.ignore("ping", id);
    f.post("ping", nullptr, 0);
    // Four posts but three heard: the last one comes after ignore() removed the listener by its
    // id.
    ASSERT_EQ(got.size(), 3u);
    // Comparing with now() works because the clock does not advance between the posts and these
    // checks.
    EXPECT_EQ(got[0], (nlohmann::json{{"n", 1}, {"name", "ping"}, {"time", h.platform.now()}}));
    EXPECT_EQ(got[1]["time"], 5);
    EXPECT_EQ(got[2], (nlohmann::json{{"name", "ping"}, {"time", h.platform.now()}}));

    // A set someone installed first is kept, and the adapter posts through it.
    App app(h.platform, BuildRecord{});
    std::vector<std::string> byOwnPost;
    // Only post is filled in, which is enough for the set to count as installed.
    app.eventFunctions.post = [&](const std::string& name, const nlohmann::json& e, int) {
        byOwnPost.push_back(name + " " + e["keyName"].get<std::string>());
    };
    RemoteKeyAdapter adapter(app);
    adapter.load();
    // The existing set is kept as a whole: load() does not fill in the functions it lacks.
    EXPECT_FALSE(app.eventFunctions.listen);
    EXPECT_TRUE(adapter.onKey({"down", "enter", SDLK_RETURN}));
    EXPECT_EQ(byOwnPost, (std::vector<std::string>{"onFTVKey select"}));
}

TEST(AppEventFunctions, TableDump) {
    EXPECT_EQ(tableDump(nlohmann::json::object()), "Table Dump:\n-----\nempty\n-----");
    // The rows come out sorted by key, not in the order given, because nlohmann's default object
    // is an ordered map. Each column is padded to 30 characters: "code (string)" has 13, so 17
    // spaces follow before the separator.
    EXPECT_EQ(tableDump({{"time", 12.5}, {"down", true}, {"code", 4}}),
              "Table Dump:\n-----\n"
              "code (string)                  == 4 (number)                    \n"
              "down (string)                  == true (boolean)                \n"
              "time (string)                  == 12.5 (number)                 \n"
              "-----");
}

struct SimulatorKeys : ::testing::Test {
    GameHarness h;  // the simulator environment loads the mapper
    std::vector<std::string> seen;
    void SetUp() override {
        // Added after the harness has loaded the mapper, so it records names as the mapper leaves
        // them. The comma expression stores the name and then yields false, which lets the key go
        // on.
        h.platform.events.addKeyListener([this](const KeyEvent& e) { return seen.push_back(e.keyName), false; });
    }
    std::string label() { return h.game.simulatorController().label()->text(); }
    // The code is always 0, so the mapper has only the key name to work from.
    void key(const char* phase, const char* name) { h.platform.events.deliverKey({phase, name, 0}); }
};

TEST_F(SimulatorKeys, KeysReachTheOthersAsControllerButtonsAndTheLabelFollowsTheHeldOne) {
    const Obj& overlay = h.game.simulatorController().overlay();
    EXPECT_FALSE(overlay->isVisible);
    EXPECT_DOUBLE_EQ(overlay->x, 160);
    EXPECT_DOUBLE_EQ(overlay->y, 334);
    struct Step {
        const char *phase, *key, *seen, *label;
    };
    // The steps build on each other and must stay in this order. "]" is still held when "1" goes
    // down, and the label then moves to the newer button, "up".
    const Step steps[] = {
        {"down", "b", "buttonB", "buttonB"}, {"up", "b", "buttonB", ""},
        {"down", "]", "buttonStart", "buttonStart"}, {"down", "5", "5", "buttonStart"},  // passes, label stays
        {"up", "5", "5", "buttonStart"},     {"down", "1", "up", "up"},
        {"down", "l", "leftJoyStickButton", "leftJoyStickButton"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.phase) + " " + s.key);
        seen.clear();
        key(s.phase, s.key);
        EXPECT_EQ(seen, (std::vector<std::string>{s.seen}));
        EXPECT_EQ(label(), s.label);
    }
    EXPECT_EQ(h.platform.stage->children().back(), overlay) << "in front of everything";
}

TEST_F(SimulatorKeys, AfterDisableNamesStayAndOnDevicesThereIsNoMapper) {
    h.game.simulatorController().disable();
    key("down", "b");
    // With the mapper disabled "b" arrives as "b", where it would otherwise be "buttonB".
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    EXPECT_EQ(label(), "");

    HarnessOptions o;
    o.environment = "device";
    GameHarness device(o);
    // In the device environment the overlay is null, because no mapper was loaded to create it.
    EXPECT_FALSE(device.game.simulatorController().overlay());
}

TEST(Gamepad, ButtonsAreTheAndroidControllerKeys) {
    auto codes = [](PadButton b, bool down) {
        std::vector<std::string> out;
        for (const KeyEvent& e : padKeyEvents(b, down))
            out.push_back(e.phase + " " + std::to_string(e.nativeKeyCode) + " " + e.device);
        return out;
    };
    using V = std::vector<std::string>;
    // Button A sends two keys, 23 before 96. In the Android TV table these are "select" and
    // "buttonA", so one press serves both names. Press and release keep the same order.
    EXPECT_EQ(codes(PadButton::a, true), (V{"down 23 gamepad", "down 96 gamepad"}));
    EXPECT_EQ(codes(PadButton::a, false), (V{"up 23 gamepad", "up 96 gamepad"}));
    EXPECT_EQ(codes(PadButton::b, true), (V{"down 97 gamepad"}));
    EXPECT_EQ(codes(PadButton::start, true), (V{"down 85 gamepad"}));
    EXPECT_EQ(codes(PadButton::back, true), (V{"down 82 gamepad"}));
    EXPECT_EQ(codes(PadButton::left, true), (V{"down 21 gamepad"}));
    EXPECT_EQ(padButtonNamed("x"), PadButton::x);
    // "select" is an app key name, not a controller button, so the lookup gives nothing.
    EXPECT_EQ(padButtonNamed("select"), std::nullopt);
}

// Each move returns only the changes it causes, so the stick must remember which direction is held
// on each axis. Going from 0.9 to -0.7 releases right before it presses left, so that opposite
// directions are not held together. The axes are independent: moving x back to -0.2 releases left
// while up stays held. releaseAll() then reports up alone, and a second call has nothing left to
// report.
TEST(Gamepad, TheStickPressesADirectionOnlyPastTheDeadZone) {
    StickAsDpad stick;
    using Changes = std::vector<std::pair<PadButton, bool>>;
    EXPECT_EQ(stick.moveX(0.3), Changes{});
    EXPECT_EQ(stick.moveX(0.8), (Changes{{PadButton::right, true}}));
    EXPECT_EQ(stick.moveX(0.9), Changes{}) << "held, not pressed again";
    EXPECT_EQ(stick.moveX(-0.7), (Changes{{PadButton::right, false}, {PadButton::left, true}}));
    EXPECT_EQ(stick.moveY(-1), (Changes{{PadButton::up, true}}));
    EXPECT_EQ(stick.moveX(-0.2), (Changes{{PadButton::left, false}}));
    EXPECT_EQ(stick.releaseAll(), (Changes{{PadButton::up, false}}));
    EXPECT_EQ(stick.releaseAll(), Changes{});
}

}  // namespace
}  // namespace tb::testing
