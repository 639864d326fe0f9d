// SPDX-License-Identifier: GPL-2.0-or-later
// What helps a child who cannot read yet, as a child meets it: spoken sticker
// names, the first-run pull hint, and the padlock on a locked sticker.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Runs scene 1 on chosen saved files, sends touches to it as script text, and judges the outcome
// by the node dump, the audio log and the files on disk. A test calls open() before anything else,
// because h is empty until then. Touch points come from the bounds in a fresh dump, so they follow
// the sticker wherever it is. Reading "audio" also empties that log: tests that count sounds read
// it once before they act, and a later read holds what came since. Times are in milliseconds.
std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

struct ChildHelp : ::testing::Test {
    TempDir documents;
    std::unique_ptr<GameHarness> h;

    // Scene 1 with these saved settings (over the shipped defaults) and layout.
    void open(const nlohmann::json& settings = nlohmann::json::object(), const std::string& layout = "[]",
              double wait = 8000) {
        // The old harness goes before the files are rewritten, so two games never share the folder
        // when a test calls open() in a loop.
        h.reset();
        auto data = nlohmann::json::parse(TempDir::readFile(std::string(TILLOWBY_RESOURCES_DIR) + "/parentsDefaults.txt"));
        data.update({{"convertedStickers", true}, {"convertedFavorite", true}});
        // open({}, ...) passes a JSON null, since empty braces default-construct the value, and
        // update() throws on anything but an object. Keys given here replace the defaults of the
        // same name.
        if (!settings.is_null()) data.update(settings);
        documents.write("savedData.txt", data.dump());
        // The layout text is a comma-separated run of lists, one for each scene. The default "[]"
        // is therefore saved as "[[]]", a first scene with no stickers.
        documents.write("stickerData.txt", "[" + layout + "]");
        HarnessOptions o;
        o.scene = 1;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(wait);
    }
    // Takes a new dump at each call, so the answer is current. at(0) throws when no node has the
    // name, which fails the test there instead of further on.
    nlohmann::json node(const std::string& name) { return nodesNamed(h->query("dump"), name).at(0); }
    // Bounds hold two opposite corners, x at 0 and 2, y at 1 and 3: [10, 20, 30, 60] gives the
    // centre (20, 40).
    static std::pair<double, double> centre(const nlohmann::json& n) {
        const auto& b = n["bounds"];
        return {(b[0].get<double>() + b[2].get<double>()) / 2, (b[1].get<double>() + b[3].get<double>()) / 2};
    }
    void pull(const std::string& sticker, double down) {
        const auto [x, y] = centre(node("traySticker" + sticker));
        std::string s = "touch began " + at(x, y) + "\nadvance 17\n";
        // The finger moves 6 units a frame instead of jumping. With down = 100 that is 16 moves,
        // to y + 96, and the release covers the last 4 units.
        for (double d = 6; d <= down; d += 6) s += "touch moved " + at(x, y + d) + "\nadvance 17\n";
        s += "touch ended " + at(x, y + down) + "\nadvance 600\n";
        h->run(s);
    }
    // No time runs after the release, so a caller that waits for an animation must advance the
    // clock itself.
    void tap(double x, double y) { h->run("touch began " + at(x, y) + "\nadvance 17\ntouch ended " + at(x, y) + "\n"); }
    // The call is compared first because [] on a const JSON object needs the key to exist, and &&
    // keeps records other than plays from being asked for a channel. Loops over a whole log use
    // value("channel", 0) for the same reason.
    std::vector<nlohmann::json> plays(const nlohmann::json& log, int channel) {
        std::vector<nlohmann::json> out;
        for (const auto& c : log)
            if (c["call"] == "play" && c["channel"] == channel) out.push_back(c);
        return out;
    }
    nlohmann::json savedData() { return nlohmann::json::parse(documents.read("savedData.txt")); }
};

// ---- Spoken names ------------------------------------------------------------------

TEST_F(ChildHelp, APullSaysTheStickersNameOnItsOwnChannel) {
    open();
    h->query("audio");
    pull("4", 100);
    const auto log = h->query("audio");
    const auto names = plays(log, 15);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]["sound"], "tillowby/Audio/stickerName4.mp3");
    EXPECT_TRUE(std::filesystem::exists(std::string(TILLOWBY_RESOURCES_DIR) + "/tillowby/Audio/stickerName4.mp3"));
    EXPECT_EQ(plays(log, 11).size(), 1u) << "the pick-up sound still plays";
    // A stop counts against the name when it carries the same time as the name's play and is on a
    // channel other than 15.
    for (const auto& c : log)
        EXPECT_FALSE(c["call"] == "stop" && c.value("channel", 0) != 15 && c["time"] == names[0]["time"])
            << "the name stops nothing else: " << c.dump();
}

TEST_F(ChildHelp, TheNameNeverCutsTheIntroVoice) {
    open({}, "[]", 3300);  // the intro voice has just started on channel 13
    // This read also takes the intro's own play out of the log. Without it the loop below would
    // meet channel 13 and fail.
    ASSERT_EQ(plays(h->query("audio"), 13).size(), 1u);
    // Called on the sound object with no time advanced, so the next log holds what this one call
    // did and nothing the scene plays later.
    h->game.app().sound.playStickerName("4");
    const auto log = h->query("audio");
    ASSERT_EQ(plays(log, 15).size(), 1u);
    for (const auto& c : log) EXPECT_NE(c.value("channel", 0), 13) << c.dump();
}

TEST_F(ChildHelp, TappingATrayStickerWigglesItAndSaysItsName) {
    open();
    h->query("audio");
    const auto [x, y] = centre(node("traySticker6"));
    tap(x, y);
    // The wiggle is sampled while it runs, 100 ms in, and again at 1100 ms, when the rotation must
    // be exactly 0.
    h->advance(100);
    EXPECT_NE(node("traySticker6")["rotation"].get<double>(), 0) << "wiggling";
    EXPECT_TRUE(h->game.play().uiStickersPlaced.empty()) << "a tap places nothing";
    h->advance(1000);
    EXPECT_EQ(node("traySticker6")["rotation"].get<double>(), 0) << "back upright";
    const auto names = plays(h->query("audio"), 15);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]["sound"], "tillowby/Audio/stickerName6.mp3");
}

TEST_F(ChildHelp, NamesAreSilentWithNarrationOrSoundsOff) {
    // One switch is off in each round while the other keeps its default, so either must be enough
    // to silence both the pull and the tap.
    for (const auto& settings : {nlohmann::json{{"enableNarration", false}}, nlohmann::json{{"enableSounds", false}}}) {
        open(settings);
        h->query("audio");
        pull("4", 100);
        const auto [x, y] = centre(node("traySticker6"));
        tap(x, y);
        EXPECT_TRUE(plays(h->query("audio"), 15).empty()) << settings.dump();
    }
}

// ---- The first-run hint -------------------------------------------------------------

TEST_F(ChildHelp, TheHintShowsOnAFreshFolderAfterIdleSecondsAndGoesAtATouch) {
    open({}, "[]", 6500);
    EXPECT_TRUE(nodesNamed(h->query("dump"), "pullHint").empty()) << "not before a few idle seconds";
    // The hint is absent at 6500 ms and must be up by 11500 ms.
    h->advance(5000);
    auto hand = nodesNamed(h->query("dump"), "pullHint");
    ASSERT_EQ(hand.size(), 1u);
    tap(400, 300);
    EXPECT_TRUE(nodesNamed(h->query("dump"), "pullHint").empty()) << "any touch stops it";
    h->advance(5000);
    EXPECT_EQ(nodesNamed(h->query("dump"), "pullHint").size(), 1u) << "idle again: it comes back";

    pull("4", 100);
    EXPECT_EQ(savedData()["stickersPlaced"], 1);
    // Twice the 5000 ms that brought the hint back above, so its absence is not just a wait cut
    // short.
    h->advance(10000);
    EXPECT_TRUE(nodesNamed(h->query("dump"), "pullHint").empty()) << "never after the first sticker";
}

TEST_F(ChildHelp, TheHintNeverShowsOnceAStickerWasPlaced) {
    const struct {
        const char* why;
        nlohmann::json settings;
        std::string layout;
    } cases[] = {
        {"counted", {{"stickersPlaced", 3}}, "[]"},
        // Records from before the count: a scene with stickers tells.
        {"old records", nlohmann::json::object(),
         R"([], [{"setID": 2, "stickerID": 4, "x": 300, "y": 250, "rotation": 0, "scale": 1, "locked": false}])"},
    };
    // 20000 ms is well past the 11500 ms by which a fresh folder shows the hint. In the second
    // case the sticker lies in the second scene's list while scene 1 opens empty, so a sticker in
    // another scene must count too.
    for (const auto& c : cases) {
        open(c.settings, c.layout, 20000);
        EXPECT_TRUE(nodesNamed(h->query("dump"), "pullHint").empty()) << c.why;
    }
}

// ---- Locked stickers ---------------------------------------------------------------

constexpr const char* kLockedCow =
    R"([{"setID": 2, "stickerID": 4, "x": 300, "y": 250, "rotation": 30, "scale": 1.5, "locked": true},
        {"setID": 2, "stickerID": 6, "x": 120, "y": 280, "rotation": 0, "scale": 1, "locked": false}])";

TEST_F(ChildHelp, ALockedStickerWearsABadgeThatTurnsAndScalesWithIt) {
    open({{"stickersPlaced", 1}}, kLockedCow);
    const auto tree = h->query("dump");
    const auto badges = nodesNamed(tree, "lockBadge");
    ASSERT_EQ(badges.size(), 1u) << "only the locked one";
    const auto& badge = badges[0];
    EXPECT_NEAR(badge["rotation"].get<double>(), 30, 1e-6);
    EXPECT_NEAR(badge["xScale"].get<double>(), 1.5, 1e-6);
    const auto cow = nodesNamed(tree, "sticker4").at(0);
    const auto& b = badge["bounds"];
    const auto& c = cow["bounds"];
    EXPECT_TRUE(b[0] >= c[0] && b[2] <= c[2] && b[1] >= c[1] && b[3] <= c[3]) << "on the sticker";
    // Drawn just above its sticker, in the same group.
    const auto group = findNodes(tree, [](const nlohmann::json& n) {
        // Looks at direct children, so the match is the group that holds the sticker itself and
        // not a node further up the tree.
        for (const auto& k : n["children"])
            if (k["name"] == "sticker4") return true;
        return false;
    }).at(0);
    const auto& kids = group["children"];
    for (size_t i = 0; i + 1 < kids.size(); ++i)
        if (kids[i]["name"] == "sticker4") {
            EXPECT_EQ(kids[i + 1]["name"], "lockBadge");
        }

    // Unlocked by a three-second hold, the badge goes; moved and locked
    // again, it comes back where the sticker now is.
    const auto [x, y] = centre(cow);
    h->run("touch began " + at(x, y) + "\nadvance 3200\ntouch ended " + at(x, y) + "\nadvance 500\n");
    ASSERT_FALSE(h->game.play().uiStickersPlaced.front()->locked);
    EXPECT_TRUE(nodesNamed(h->query("dump"), "lockBadge").empty());
    std::string drag = "touch began " + at(x, y) + "\nadvance 17\n";
    for (int d = 10; d <= 100; d += 10) drag += "touch moved " + at(x, y + d) + "\nadvance 17\n";
    drag += "touch ended " + at(x, y + 100) + "\nadvance 500\n";
    h->run(drag);
    // The same hold locks and unlocks. It is made 100 units lower because the sticker went there
    // with the drag.
    h->run("touch began " + at(x, y + 100) + "\nadvance 3200\ntouch ended " + at(x, y + 100) + "\nadvance 500\n");
    const auto moved = nodesNamed(h->query("dump"), "lockBadge");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(centre(moved[0]).first - centre(badge).first, 0, 1);
    // badge still refers to the first dump, so the difference is the drag itself: 0 across and 100
    // down, within one unit.
    EXPECT_NEAR(centre(moved[0]).second - centre(badge).second, 100, 1);
}

TEST_F(ChildHelp, DraggingALockedStickerWigglesItWithTheLockSoundAndMovesNothing) {
    open({{"stickersPlaced", 1}}, kLockedCow);
    const auto [x, y] = centre(node("sticker4"));
    h->query("audio");
    h->run("touch began " + at(x, y) + "\nadvance 17\n");
    // Gathered over the whole drag, because a swinging sticker passes through its resting 30
    // degrees and a single sample could catch it there.
    bool wiggled = false;
    for (int d = 8; d <= 80; d += 8) {
        h->run("touch moved " + at(x + d, y) + "\nadvance 17\n");
        const auto cow = node("sticker4");
        EXPECT_NEAR(cow["x"].get<double>(), 300, 1e-6) << "it does not move";
        wiggled = wiggled || std::abs(cow["rotation"].get<double>() - 30) > 2;
    }
    EXPECT_TRUE(wiggled);
    const auto locks = plays(h->query("audio"), 14);
    ASSERT_EQ(locks.size(), 1u) << "once a touch, however far the finger goes";
    EXPECT_EQ(locks[0]["sound"], "tillowby/Audio/lock.mp3");
    h->run("touch ended " + at(x + 80, y) + "\nadvance 1000\n");
    EXPECT_NEAR(node("sticker4")["rotation"].get<double>(), 30, 1e-9) << "back at rest";
    // Stays false when the record is missing, so a lost sticker fails the test as a changed one
    // does.
    bool kept = false;
    const auto layouts = nlohmann::json::parse(documents.read("stickerData.txt"));
    for (const auto& e : layouts.at(0))
        if (e["stickerID"] == 4) kept = e["x"] == 300 && e["y"] == 250 && e["rotation"] == 30 && e["locked"] == true;
    EXPECT_TRUE(kept) << documents.read("stickerData.txt");
}

}  // namespace
}  // namespace tb::testing
