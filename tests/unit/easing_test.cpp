// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/easing.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// Checks ease at the ends of a curve, part way along and with no duration. Its fourth argument is
// the distance to travel, not the end value: from 10 with 90 it ends at 100.
TEST(Easing, EveryCurveStartsAtTheStartAndEndsAtTheTarget) {
    for (Easing e : {Easing::linear, Easing::inOutQuad, Easing::inExpo, Easing::outExpo, Easing::inOutExpo}) {
        SCOPED_TRACE(easingName(e));
        EXPECT_DOUBLE_EQ(ease(e, 0, 10, 90, 700), 10);
        EXPECT_DOUBLE_EQ(ease(e, 700, 10, 90, 700), 100);
        EXPECT_DOUBLE_EQ(ease(e, 900, 10, 90, 700), 100) << "past the end holds the target";
    }
}

TEST(Easing, MidpointsFollowPennersEquations) {
    struct Case {
        Easing easing;
        double t, expected;
    };
    // Start 0, change 1 and duration 1 leave the bare curve: inOutQuad at 0.75 is 1 - 2 * 0.25^2 =
    // 0.875.
    const Case cases[] = {
        {Easing::linear, 0.25, 0.25},
        {Easing::inOutQuad, 0.25, 0.125},
        {Easing::inOutQuad, 0.75, 0.875},
        {Easing::inExpo, 0.5, 0.03125},   // 2^(10 (0.5 - 1))
        {Easing::outExpo, 0.5, 0.96875},  // 1 - 2^(-5)
        {Easing::inOutExpo, 0.5, 0.5},
        {Easing::inOutExpo, 0.25, 0.015625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(easingName(c.easing)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ease(c.easing, c.t, 0, 1, 1), c.expected, 1e-9);
    }
}

// Elapsed over duration would be 0 / 0 here; the answer is 3 + 4.
TEST(Easing, ZeroDurationJumpsToTheTarget) { EXPECT_DOUBLE_EQ(ease(Easing::outExpo, 0, 3, 4, 0), 7); }

}  // namespace
}  // namespace tb
