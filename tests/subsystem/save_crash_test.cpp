// A save killed at any moment leaves each file whole: the old version or the
// new one, never a torn one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/storage.h"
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

}  // namespace
}  // namespace tb::testing
