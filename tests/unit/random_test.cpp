// SPDX-License-Identifier: GPL-2.0-or-later
// The game's own distributions: the same numbers on every standard library,
// and on libstdc++ the very numbers its distributions give, so the desktop
// build's seeded runs are unchanged.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "platform/random.h"

namespace {

struct Bounds {
    long long low, high;
};

// Small and large spans, one side of 2^32 and the other, negatives, the whole range.
const Bounds kBounds[] = {{0, 0},       {0, 1},           {1, 6},         {-40, 40},
                          {0, 999},     {0, 0xfffffffeLL}, {0, 0xffffffffLL}, {0, 0x100000000LL},
                          {-5, 1LL << 40}, {LLONG_MIN, LLONG_MAX}};

TEST(Random, BetweenStaysInBoundsGivenEitherWayRound) {
    tb::Random random;
    random.seed(7);
    for (const Bounds& b : kBounds)
        for (int i = 0; i < 200; ++i) {
            const long long value = i % 2 ? random.between(b.low, b.high) : random.between(b.high, b.low);
            ASSERT_GE(value, b.low);
            ASSERT_LE(value, b.high);
        }
    for (int i = 0; i < 1000; ++i) {
        const double value = random.unit();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

// Fixed numbers for seed 2024, whatever library runs it.
TEST(Random, ASeedGivesTheSameNumbersEverywhere) {
    tb::Random random;
    random.seed(2024);
    std::vector<long long> got;
    for (int i = 0; i < 4; ++i) got.push_back(random.between(1, 100));
    got.push_back(random.between(LLONG_MIN, LLONG_MAX) % 1000);
    const double unit = random.unit();
    EXPECT_EQ(got, (std::vector<long long>{59, 76, 70, 74, -220}));
    EXPECT_DOUBLE_EQ(unit, 0.89304737538187962);
}

TEST(Random, MatchesTheLibstdcxxDistributions) {
#ifndef __GLIBCXX__
    GTEST_SKIP() << "compares with libstdc++'s distributions";
#else
    for (uint64_t seed : {0u, 1u, 12345u}) {
        tb::Random random;
        random.seed(seed);
        std::mt19937 engine(static_cast<std::mt19937::result_type>(seed));
        for (int round = 0; round < 50; ++round) {
            for (const Bounds& b : kBounds)
                ASSERT_EQ(random.between(b.low, b.high),
                          std::uniform_int_distribution<long long>(b.low, b.high)(engine))
                    << b.low << ".." << b.high;
            ASSERT_EQ(random.unit(), std::uniform_real_distribution<double>(0.0, 1.0)(engine));
        }
    }
#endif
}

}  // namespace
