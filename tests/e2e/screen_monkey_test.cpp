// SPDX-License-Identifier: GPL-2.0-or-later
// The monkey: random touches (fingers 1 to 5, every phase, out of order, off
// the screen), taps on a scene's back control, keys, controller buttons,
// alert answers and waits, over every screen from the title and from each
// scene, on the in-process game. As it goes it checks that the display tree
// stays bounded, that every saved file parses, that no outside address opens
// unless the parental gate was passed in that action, and that once a scene
// has been left nothing of it runs.
// TILLOWBY_MONKEY_EVENTS and TILLOWBY_MONKEY_SEED set the length and the
// seed of a long run (scripts/soak.sh); the suite runs a short one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "particles/particles.h"
#include "platform/json_text.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

long long fromEnvironment(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

size_t nodeCount(const DisplayObject& o) {
    size_t n = 1;
    for (const auto& child : o.children()) n += nodeCount(*child);
    return n;
}

std::string num(double v) { return std::to_string(v); }

// Where a run starts: the title, a scene (by its number), or one of the
// grown-ups' screens, which random hands seldom reach on their own.
enum class Opening { title, scene, gate, optionsPanel, ratePrompt };

class Monkey {
public:
    Monkey(uint64_t seed, Opening opening, int scene = 0) : rng_(seed) {
        if (opening == Opening::ratePrompt)  // the fifth opening offers the prompt on its first title
            documents_.write("savedData.txt", R"({"appOpenNum": 4, "showPopupAt": 0, "enableSounds": true,
                "enableMusic": true, "enablePromo": true, "convertedStickers": true, "convertedFavorite": true})");
        HarnessOptions o;
        o.scene = opening == Opening::scene ? scene : 0;
        o.seed = static_cast<long long>(seed % 100000);
        h_ = std::make_unique<GameHarness>(o, &documents_);
        h_->advance(o.scene ? 6000 : 5500);
        if (opening == Opening::gate || opening == Opening::optionsPanel) {
            const nlohmann::json b = nodesNamed(h_->query("dump"), "openParentsMenu").at(0)["bounds"];
            const double x = (b[0].get<double>() + b[2].get<double>()) / 2, y = (b[1].get<double>() + b[3].get<double>()) / 2;
            run("touch began " + num(x) + " " + num(y) + " 1\nadvance 17\ntouch ended " + num(x) + " " + num(y) +
                " 1\nadvance 1200");
            if (opening == Opening::optionsPanel) {
                typeChallenge();
                panelPass_ = true;
            }
        }
        baseNodes_ = nodeCount(*h_->platform.stage);
        screensSeen.insert(screen());
    }
    std::string screen() const { return screenName(h_->game.app().screens.current()); }

    // One random event, then the invariants.
    void step() {
        const std::string before = screenName(h_->game.app().screens.current());
        bool passedGate = false;
        const int kind = pick(100);
        if (h_->game.gate().isOpen() && kind < 15) {
            typeChallenge();
            passedGate = true;
        } else if (before == "game" && kind == 15) {
            tapTheBackControl();
        } else if (kind < 70) {
            touch();
        } else if (kind < 78) {
            key();
        } else if (kind < 86) {
            pad();
        } else if (kind < 89) {
            run("alert " + std::to_string(1 + pick(3)));
        } else {
            run("advance " + std::to_string(pick(10) == 0 ? 1 + pick(4000) : 1 + pick(200)));
        }
        ++events;
        check(before, passedGate);
    }

    std::set<std::string> screensSeen;
    long long events = 0;
    int scenesLeft = 0;  // scenes left and checked once their cover was gone

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

    void run(const std::string& script) {
        for (const auto& reply : h_->run(script))
            if (reply.contains("error") && script.rfind("alert", 0) != 0)
                ADD_FAILURE() << "the driver refused: " << script << " -> " << reply.dump();
    }

    void touch() {
        static const char* phases[] = {"began", "moved", "ended", "cancelled"};
        const int id = 1 + pick(5);
        // Mostly on the screen (which is wider than the content area, with
        // the scene's back control near its left edge), sometimes well off it.
        const ScreenMetrics& s = h_->game.app().screen;
        const bool off = pick(10) == 0;
        const int margin = off ? 300 : 20;
        const double x = s.screenLeftX - margin + pick(static_cast<int>(s.visibleWidth) + 2 * margin);
        const double y = s.screenTopY - margin + pick(static_cast<int>(s.visibleHeight) + 2 * margin);
        // Fingers usually go down, move and lift in order; sometimes not.
        std::string phase;
        if (pick(5) == 0) phase = phases[pick(4)];
        else if (!down_.count(id)) phase = "began";
        else phase = pick(4) ? "moved" : (pick(4) ? "ended" : "cancelled");
        if (phase == "began") down_.insert(id);
        else if (phase == "ended" || phase == "cancelled") down_.erase(id);
        run("touch " + phase + " " + num(x) + " " + num(y) + " " + std::to_string(id) + "\nadvance " +
            std::to_string(1 + pick(40)));
    }

    void key() {
        static const char* keys[] = {"up", "down", "left", "right", "enter", "space", "back", "escape",
                                     "mediaPlayPause", "menu", "buttonA", "buttonB", "a", "tab"};
        const std::string name = keys[pick(std::size(keys))];
        run("key down " + name + "\nadvance " + std::to_string(1 + pick(60)) + "\nkey up " + name + "\nadvance 17");
    }

    void pad() {
        static const char* buttons[] = {"up", "down", "left", "right", "a", "b", "x", "y", "start", "back"};
        const std::string b = buttons[pick(std::size(buttons))];
        run("pad down " + b + "\nadvance " + std::to_string(1 + pick(60)) + "\npad up " + b + "\nadvance 17");
    }

    // What a child soon does in a scene: the back control, wherever the
    // screen's left edge puts it.
    void tapTheBackControl() {
        const auto backs = nodesNamed(h_->query("dump"), "back");
        if (backs.empty()) return;
        const nlohmann::json b = backs.front()["bounds"];
        const double x = (b[0].get<double>() + b[2].get<double>()) / 2, y = (b[1].get<double>() + b[3].get<double>()) / 2;
        run("touch began " + num(x) + " " + num(y) + " 1\nadvance 17\ntouch ended " + num(x) + " " + num(y) +
            " 1\nadvance 17");
        down_.erase(1);
    }

    // What a parent does: the three digits shown, on the gate's keys.
    void typeChallenge() {
        for (int d : h_->game.gate().challenge()) {
            const int i = d == 0 ? 9 : d - 1;
            const double x = 256 + (i % 5 - 2) * 54, y = 192 + 78.5 + (i < 5 ? -27 : 27);
            run("touch began " + num(x) + " " + num(y) + " 1\nadvance 17\ntouch ended " + num(x) + " " + num(y) +
                " 1\nadvance 17");
        }
        down_.erase(1);
        run("advance 2500");
    }

    void check(const std::string& before, bool passedGate) {
        const App& app = h_->game.app();
        const std::string now = screenName(app.screens.current());
        screensSeen.insert(now);
        if (h_->game.gate().isOpen()) screensSeen.insert("parentalGate");

        // The options panel is a grown-up screen entered through the gate:
        // its privacy and rate buttons open their pages while it stays.
        const bool onPanelThroughGate = before == "parentsMenu" && panelPass_;
        const auto urls = h_->query("urls");
        if (!passedGate && !onPanelThroughGate) {
            ASSERT_TRUE(urls.empty()) << "an address opened without the gate: " << urls.dump();
        }
        if (now != "parentsMenu") panelPass_ = false;
        else if (passedGate) panelPass_ = true;

        // A scene is left once it has been torn down (the carousel or the
        // title is back) and its white cover has faded away.
        if (now == "game") {
            sceneOpen_ = true;
            leftSceneAt_.reset();
        } else if (sceneOpen_ && (now == "select" || now == "title")) {
            sceneOpen_ = false;
            leftSceneAt_ = h_->platform.now();
        }
        if (leftSceneAt_ && !app.state.bgWhite) {
            expectNothingOfTheSceneRuns();
            if (::testing::Test::HasFatalFailure()) return;
            leftSceneAt_.reset();
            ++scenesLeft;
        } else if (leftSceneAt_) {
            ASSERT_LT(h_->platform.now() - *leftSceneAt_, 5000) << "the white cover stays after the scene was left";
        }

        const size_t placed = h_->game.play().uiStickersPlaced.size();
        const size_t nodes = nodeCount(*h_->platform.stage);
        ASSERT_LE(nodes, 3 * baseNodes_ + 1500 + 40 * placed) << "the display tree grows without stickers to explain it";
        ASSERT_LE(h_->platform.tweens.count(), 400u + 4 * placed) << "tweens pile up";

        for (const char* name : {"savedData.txt", "stickerData.txt", "favoriteData.txt"}) {
            const std::string text = documents_.read(name);
            if (text.empty() && !std::filesystem::exists(documents_.file(name))) continue;
            ASSERT_TRUE(parseJsonText(text).has_value()) << name << " does not parse after event " << events;
        }
    }

    bool onStage(const DisplayObject& o) const {
        const DisplayObject* top = &o;
        while (top->parent()) top = top->parent();
        return top == h_->platform.stage.get();
    }

    bool inSceneLayers(const DisplayObject& o) const {
        const Layers& l = h_->game.app().layers;
        for (const DisplayObject* at = &o; at; at = at->parent())
            for (const Obj& layer : {l.bgStickersGroup, l.placedStickersGroup, l.gameTrayGroup, l.stickersGroup,
                                     l.dragGroup, l.explosions})
                if (at == layer.get()) return true;
        return false;
    }

    // Nothing the scene started is left: no particle, no frame listener of
    // the scene or of the particles, no tween on anything of the scene (its
    // layers and what is in them) or on anything taken off the screen.
    void expectNothingOfTheSceneRuns() {
        ASSERT_EQ(h_->game.particles().particleCount(), 0) << "particles left running after the scene was left";
        ASSERT_FALSE(h_->game.particles().tickAttached()) << "the particles' frame listener stays after the scene was left";
        ASSERT_FALSE(h_->game.play().watchingFrames()) << "a frame listener of the scene stays after it was left";
        for (const Obj& target : h_->platform.tweens.targets()) {
            ASSERT_TRUE(onStage(*target)) << "a tween runs on \"" << target->name << "\", which is off the screen";
            ASSERT_FALSE(inSceneLayers(*target)) << "a tween of the scene runs on \"" << target->name << "\"";
        }
    }

    std::mt19937_64 rng_;
    TempDir documents_;
    std::unique_ptr<GameHarness> h_;
    std::set<int> down_;
    size_t baseNodes_ = 0;
    bool sceneOpen_ = false;                // a scene was open and has not been left yet
    std::optional<double> leftSceneAt_;     // when it was left, until its cover is gone
    bool panelPass_ = false;  // the options panel shown was entered through the gate
};

TEST(ScreenMonkey, EveryScreenSurvivesRandomHandsKeysAndButtons) {
    const long long total = fromEnvironment("TILLOWBY_MONKEY_EVENTS", 10000);
    const uint64_t seed = static_cast<uint64_t>(fromEnvironment("TILLOWBY_MONKEY_SEED", 20240));
    // One run from the title, one from each scene and one from each of the
    // grown-ups' screens, sharing the events.
    struct Run {
        Opening opening;
        int scene;
        const char* startsOn;
    };
    std::vector<Run> runs = {{Opening::title, 0, "title"},
                             {Opening::gate, 0, "parentalGate"},
                             {Opening::optionsPanel, 0, "parentsMenu"},
                             {Opening::ratePrompt, 0, "RateMenu"}};
    for (int scene = 1; scene <= 9; ++scene) runs.push_back({Opening::scene, scene, "game"});
    // Rounded up, so a run has at least the events asked for.
    const long long runCount = static_cast<long long>(runs.size());
    const long long perRun = std::max(1LL, (total + runCount - 1) / runCount);
    std::set<std::string> screens;
    long long events = 0;
    int scenesLeft = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        Monkey monkey(seed * 31 + r, runs[r].opening, runs[r].scene);
        EXPECT_EQ(monkey.screen(), runs[r].startsOn) << "run " << r;
        for (long long i = 0; i < perRun && !::testing::Test::HasFatalFailure(); ++i) monkey.step();
        if (::testing::Test::HasFatalFailure()) {
            FAIL() << "seed " << seed << ", run " << r << " from " << runs[r].startsOn << ", event " << monkey.events;
        }
        events += monkey.events;
        scenesLeft += monkey.scenesLeft;
        screens.insert(monkey.screensSeen.begin(), monkey.screensSeen.end());
    }
    std::string seen;
    for (const auto& s : screens) seen += s + " ";
    std::printf("monkey: %lld events, %d scenes left, screens seen: %s\n", events, scenesLeft, seen.c_str());
    for (const char* screen : {"title", "select", "game", "parentalGate", "parentsMenu", "RateMenu"})
        EXPECT_TRUE(screens.count(screen)) << screen << " never reached; seen: " << seen;
    EXPECT_GT(scenesLeft, 0) << "no scene was ever left by its back control";
}

}  // namespace
}  // namespace tb::testing
