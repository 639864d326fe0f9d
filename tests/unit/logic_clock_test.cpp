// SPDX-License-Identifier: GPL-2.0-or-later
// The fixed logic rate: which logic steps a drawn frame runs, at any display
// refresh, when frames come late and after a stall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/logic_clock.h"

namespace tb {
namespace {

constexpr double kStep = 1000.0 / 60.0;

// Every logic time handed out, and how many each frame ran.
struct Steps {
    std::vector<double> times;
    std::vector<int> perFrame;
};

Steps drawFramesAt(LogicClock& clock, const std::vector<double>& frameTimes) {
    Steps run;
    for (double t : frameTimes) {
        const auto due = clock.due(t);
        run.times.insert(run.times.end(), due.begin(), due.end());
        run.perFrame.push_back(static_cast<int>(due.size()));
    }
    return run;
}

std::vector<double> framesAtRate(double hz, double seconds, double jitterMs = 0) {
    std::vector<double> out;
    for (int i = 1; i <= std::lround(hz * seconds); ++i) out.push_back(i * 1000.0 / hz + (i % 2 ? jitterMs : -jitterMs));
    return out;
}

// Logic times are step 1, 2, 3, ... exactly, none missing or repeated.
void expectConsecutiveSteps(const std::vector<double>& times) {
    for (size_t i = 0; i < times.size(); ++i) ASSERT_DOUBLE_EQ(times[i], (i + 1) * kStep) << "step " << i + 1;
}

TEST(LogicClock, StepsSixtyTimesASecondAtAnyRefreshRate) {
    struct Case {
        double hz, jitterMs;
        int fewestPerFrame, mostPerFrame;
    };
    const Case cases[] = {
        {5, 0, 12, 12},   // a machine that draws slowly keeps the logic's pace
        {30, 0, 2, 2},    // two steps in every drawn frame
        {60, 0, 1, 1},
        {60, 6, 1, 1},    // frames up to 6 ms early or late still run one each
        {75, 0, 0, 1},
        {144, 0, 0, 1},   // some frames only draw again
        {144, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, jitter " << c.jitterMs << " ms");
        LogicClock clock;
        const Steps run = drawFramesAt(clock, framesAtRate(c.hz, 3, c.jitterMs));
        EXPECT_EQ(run.times.size(), 180u) << "three seconds of logic in three seconds";
        expectConsecutiveSteps(run.times);
        EXPECT_EQ(*std::min_element(run.perFrame.begin() + 1, run.perFrame.end()), c.fewestPerFrame);
        EXPECT_EQ(*std::max_element(run.perFrame.begin(), run.perFrame.end()), c.mostPerFrame);
        EXPECT_NEAR(clock.logicMs(), 3000, kStep / 2);
    }
}

TEST(LogicClock, TheFirstFrameAtTimeZeroOnlyDraws) {
    LogicClock clock;
    EXPECT_TRUE(clock.due(0).empty());
    EXPECT_TRUE(clock.due(8).empty());
    EXPECT_EQ(clock.due(16.5).size(), 1u);
    EXPECT_DOUBLE_EQ(clock.logicMs(), kStep);
}

TEST(LogicClock, ALateFrameCatchesUpWithoutLosingSteps) {
    LogicClock clock;
    // At 60 Hz, then one frame 35 ms late, then on time again.
    const Steps run = drawFramesAt(clock, {1 * kStep, 2 * kStep, 5 * kStep + 1, 6 * kStep, 7 * kStep});
    EXPECT_EQ(run.perFrame, (std::vector<int>{1, 1, 3, 1, 1}));
    expectConsecutiveSteps(run.times);
    EXPECT_EQ(clock.skippedMs(), 0);
}

TEST(LogicClock, AfterAStallTheLogicSkipsAheadAndCarriesOnFromWhereItWas) {
    LogicClock clock;
    std::vector<double> frames = {kStep, 2 * kStep, 10000};  // ten seconds in a debugger
    for (int i = 1; i <= 60; ++i) frames.push_back(10000 + i * kStep);
    const Steps run = drawFramesAt(clock, frames);
    EXPECT_EQ(run.perFrame[2], LogicClock::kMaxStepsPerFrame);
    for (size_t i = 3; i < run.perFrame.size(); ++i) ASSERT_EQ(run.perFrame[i], 1) << "frame " << i;
    expectConsecutiveSteps(run.times);  // logic time goes on with no jump
    EXPECT_EQ(run.times.size(), 2u + LogicClock::kMaxStepsPerFrame + 60u);
    EXPECT_NEAR(clock.skippedMs(), 10000 - (2 + LogicClock::kMaxStepsPerFrame) * kStep, 1e-6);
}

TEST(LogicClock, AFrameBeforeTheLastRunsNothing) {
    LogicClock clock;
    EXPECT_EQ(clock.due(80).size(), 5u);
    EXPECT_TRUE(clock.due(50).empty());
    EXPECT_TRUE(clock.due(80).empty());
    EXPECT_EQ(clock.due(80 + kStep).size(), 1u);
}

}  // namespace
}  // namespace tb
