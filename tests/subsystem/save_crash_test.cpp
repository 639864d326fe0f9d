// SPDX-License-Identifier: GPL-2.0-or-later
// A save killed at any moment leaves each file whole: the old version or the
// new one, never a torn one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <random>
#include <set>

#include "platform/headless/headless_backend.h"
#include "platform/json_text.h"
#include "platform/platform.h"
#include "platform/storage.h"
#include "save/saved_records.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

nlohmann::json bigLayout(int marker) {
    nlohmann::json slots = nlohmann::json::array();
    for (int s = 0; s < 9; ++s) {
        nlohmann::json slot = nlohmann::json::array();
        for (int i = 0; i < 400; ++i)
            slot.push_back({{"setID", 2}, {"stickerID", marker}, {"x", i}, {"y", s}, {"rotation", 0}, {"scale", 1}});
        slots.push_back(slot);
    }
    return slots;
}

TEST(SaveCrashSafety, KilledWritersNeverLeaveATornFile) {
    TempDir dir;
    Storage storage(dir.path(), dir.path());
    ASSERT_TRUE(storage.writeDocument("stickerData.txt", bigLayout(0).dump()));
    const std::string a = bigLayout(1).dump(), b = bigLayout(2).dump();
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) storage.writeDocument("stickerData.txt", i % 2 ? a : b);
        }
        usleep(1000 + rng() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const auto parsed = nlohmann::json::parse(dir.read("stickerData.txt"), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << "round " << round;
        EXPECT_EQ(parsed.size(), 9u);
    }
}

// The kill loop: a child saving a changing layout through the saved records
// (all three files, as the game saves) is killed at a random moment; every
// file then parses and the layouts file holds one of the layouts the child
// was saving. TILLOWBY_KILLS sets the number of kills for a long run
// (scripts/soak.sh).
std::vector<LayoutEntry> layoutNumber(int n) {
    std::vector<LayoutEntry> entries(static_cast<size_t>(30 + n % 50));
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].setID = 2;
        entries[i].stickerID = 1 + n % 7;
        entries[i].x = static_cast<double>(i);
        entries[i].y = n;
    }
    return entries;
}

TEST(SaveCrashSafety, AGameKilledWhileSavingKeepsTheOldOrTheNewLayout) {
    const char* env = std::getenv("TILLOWBY_KILLS");
    const int kills = env && *env ? std::atoi(env) : 40;
    TempDir dir;
    std::mt19937 rng(11);
    int torn = 0;
    for (int round = 0; round < kills; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HeadlessBackend backend(640, 480, HeadlessNet::offline);
            PlatformConfig config;
            config.documentsDir = dir.path();
            config.resourcesDir = dir.path();
            config.facts.environment = "device";
            Platform platform(backend, config);
            SavedRecords records(platform);
            records.load(StickerCatalogue());
            for (int n = 0;; ++n) {
                records.stickerSavedData.setSlot(1 + n % 9, layoutNumber(n));
                records.setCounter("appOpenNum", n);
                records.favoriteSavedData.countPull({2, 1 + n % 7});
                records.save();
            }
        }
        usleep(500 + rng() % 15000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (const char* name : {"savedData.txt", "stickerData.txt", "favoriteData.txt"}) {
            if (!std::filesystem::exists(dir.file(name))) continue;
            if (!parseJsonText(dir.read(name))) {
                ++torn;
                ADD_FAILURE() << name << " torn in round " << round;
            }
        }
        // Each slot holds a whole layout the child built, never a mix.
        if (auto slots = parseJsonText(dir.read("stickerData.txt"))) {
            for (const auto& slot : *slots) {
                if (slot.empty()) continue;
                const int n = slot[0].value("y", -1);
                ASSERT_EQ(slot.size(), static_cast<size_t>(30 + n % 50)) << "round " << round;
                for (const auto& e : slot) ASSERT_EQ(e.value("y", -1), n) << "round " << round;
            }
        }
    }
    std::printf("kill loop: %d kills, %d torn files\n", kills, torn);
}

}  // namespace
}  // namespace tb::testing
