// SPDX-License-Identifier: GPL-2.0-or-later
// A toddler's hands: many random touches with up to three fingers all over
// the play scene. The game must keep running and every saved file must stay
// readable.
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

TEST(Monkey, RandomTouchesNeverBreakTheSceneOrItsFiles) {
    TempDir documents;
    HarnessOptions o;
    o.scene = 4;
    GameHarness h(o, &documents);
    h.advance(6000);  // touches land during the intro and the reveal too
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> anyX(-100, 610), anyY(-10, 390);
    // Everywhere but the back control, which leaves the scene (tested on its own).
    const double backRight = h.state()["safeLeftX"].get<double>() + 45;
    double lastX = 0;
    auto x = [&](std::mt19937& r) { return lastX = anyX(r); };
    auto y = [&](std::mt19937& r) {
        double v = anyY(r);
        while (lastX < backRight && v < 26) v = anyY(r);
        return v;
    };
    std::vector<std::pair<int, std::pair<double, double>>> down;  // finger id, position
    for (int step = 0; step < 1500; ++step) {
        std::string script;
        const int action = static_cast<int>(rng() % 10);
        if (down.empty() && action == 0) {
            // A pull: down on the tray's band, then small steps downward.
            double px = x(rng), py = 30 + static_cast<double>(rng() % 30);
            script += "touch began " + std::to_string(px) + " " + std::to_string(py) + "\nadvance 17\n";
            for (int i = 0, n = 5 + static_cast<int>(rng() % 30); i < n; ++i) {
                px += static_cast<double>(static_cast<int>(rng() % 9) - 4);
                py += 6;
                script += "touch moved " + std::to_string(px) + " " + std::to_string(py) + "\nadvance 17\n";
            }
            script += "touch ended " + std::to_string(px) + " " + std::to_string(py) + "\n";
        } else if (down.size() < 3 && (down.empty() || action < 2)) {
            const int id = 1 + static_cast<int>(rng() % 3);
            if (std::none_of(down.begin(), down.end(), [&](const auto& d) { return d.first == id; })) {
                down.push_back({id, {x(rng), y(rng)}});
                script += "touch began " + std::to_string(down.back().second.first) + " " +
                          std::to_string(down.back().second.second) + " " + std::to_string(id) + "\n";
            }
        } else if (!down.empty() && action < 8) {
            auto& d = down[rng() % down.size()];
            d.second.first += static_cast<double>(static_cast<int>(rng() % 61) - 30);
            d.second.second += static_cast<double>(static_cast<int>(rng() % 61) - 30);
            script += "touch moved " + std::to_string(d.second.first) + " " + std::to_string(d.second.second) + " " +
                      std::to_string(d.first) + "\n";
        } else if (!down.empty()) {
            const size_t i = rng() % down.size();
            script += std::string(action == 9 ? "touch cancelled " : "touch ended ") +
                      std::to_string(down[i].second.first) + " " + std::to_string(down[i].second.second) + " " +
                      std::to_string(down[i].first) + "\n";
            down.erase(down.begin() + static_cast<long>(i));
        }
        script += "advance " + std::to_string(1 + rng() % 120) + "\n";
        h.run(script);
    }
    for (const auto& d : down)
        h.run("touch ended " + std::to_string(d.second.first) + " " + std::to_string(d.second.second) + " " +
              std::to_string(d.first) + "\nadvance 600\n");
    EXPECT_EQ(h.state()["currentState"], "game");
    for (const char* name : {"savedData.txt", "stickerData.txt", "favoriteData.txt"})
        EXPECT_FALSE(nlohmann::json::parse(documents.read(name), nullptr, false).is_discarded()) << name;
    // What is on screen is what is saved.
    const auto slots = nlohmann::json::parse(documents.read("stickerData.txt"));
    const size_t saved = slots.size() >= 4 ? slots[3].size() : 0;
    EXPECT_EQ(saved, h.game.play().uiStickersPlaced.size());
    EXPECT_GT(saved, 0u) << "the random hands placed something";
}

}  // namespace
}  // namespace tb::testing
