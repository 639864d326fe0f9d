// SPDX-License-Identifier: GPL-2.0-or-later
// The particles' fill budget: whole while frames have time, a share of the
// bursts while they run late, whole again once they have time once more.
#include <gtest/gtest.h>

#include "particles/fill_budget.h"

namespace tb::testing {
namespace {

constexpr double kPeriod = 1000.0 / 60;

// Feeds `frames` drawn frames of this work, then counts the bursts let
// through out of `asked`.
int admitted(FillBudget& budget, long long& frame, double workMs, int frames, int asked) {
    for (int i = 0; i < frames; ++i) budget.update({++frame, workMs, kPeriod});
    int n = 0;
    for (int i = 0; i < asked; ++i) n += budget.admit();
    return n;
}

TEST(FillBudgetTest, NoMeasuredFramesAndOnTimeFramesLetEveryBurstThrough) {
    FillBudget budget;
    long long frame = 0;
    EXPECT_EQ(admitted(budget, frame, 0, 0, 50), 50) << "the headless clock reports no frame";
    EXPECT_EQ(admitted(budget, frame, kPeriod * 0.5, 200, 50), 50);
    EXPECT_EQ(admitted(budget, frame, kPeriod * 0.7, 200, 50), 50) << "between spare and busy it holds";
}

TEST(FillBudgetTest, LateFramesThinTheBurstsEvenlyDownToTheLowestShareAndSpareOnesBringThemBack) {
    FillBudget budget;
    long long frame = 0;
    admitted(budget, frame, kPeriod * 1.5, 3, 0);
    EXPECT_LT(budget.share(), 1);
    EXPECT_GT(budget.share(), FillBudget::kLowest) << "a few late frames lower it a little";
    EXPECT_EQ(admitted(budget, frame, kPeriod * 2, 100, 100), 30) << "at the lowest share, 3 in 10";
    EXPECT_DOUBLE_EQ(budget.share(), FillBudget::kLowest);
    // Evenly spread: never two refusals' worth of credit lost in a row.
    int longestRefused = 0, refused = 0;
    for (int i = 0; i < 40; ++i) {
        refused = budget.admit() ? 0 : refused + 1;
        longestRefused = std::max(longestRefused, refused);
    }
    EXPECT_LE(longestRefused, 3);
    admitted(budget, frame, kPeriod * 0.3, 120, 0);
    EXPECT_DOUBLE_EQ(budget.share(), 1) << "two seconds of spare frames";
}

TEST(FillBudgetTest, AFrameIsCountedOnceHoweverOftenItIsRead) {
    FillBudget budget;
    for (int i = 0; i < 50; ++i) budget.update({1, kPeriod * 2, kPeriod});
    const double afterOne = budget.share();
    EXPECT_GT(afterOne, 0.8);
    budget.update({2, kPeriod * 2, kPeriod});
    EXPECT_LT(budget.share(), afterOne);
}

}  // namespace
}  // namespace tb::testing
