// SPDX-License-Identifier: GPL-2.0-or-later
// Reading JSON and its numbers from files the game does not control.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "platform/json_text.h"

namespace tb {
namespace {

// Checks that parseJsonText refuses broken or too deeply nested text, and that the number readers
// give either a value or nothing, never a wrapped one. The parser takes an optional place for the
// reason and a depth limit, which is 64 when left out. The readers work on values already parsed,
// and saturatingAdd keeps later sums within long long.
TEST(JsonText, NestingDeeperThanTheLimitIsRefusedWhateverIsInsideStrings) {
    EXPECT_TRUE(parseJsonText(std::string(64, '[') + std::string(64, ']')));
    std::string why;
    EXPECT_FALSE(parseJsonText(std::string(65, '[') + std::string(65, ']'), &why));
    EXPECT_NE(why.find("nested"), std::string::npos);
    EXPECT_FALSE(parseJsonText(std::string(100000, '{'), &why));
    // With a limit of 1 the outer array uses up the whole depth. The escaped quote in the second
    // string must not end it, or the braces after it would count.
    EXPECT_TRUE(parseJsonText(R"(["[[[[", "\"{{{{"])", nullptr, 1)) << "brackets inside strings do not count";
    EXPECT_FALSE(parseJsonText("[1,", &why));
    EXPECT_EQ(why, "not valid JSON");
    EXPECT_FALSE(parseJsonText("\"\xff\xfe\"")) << "text that is not UTF-8";
}

TEST(JsonText, NumbersAreReadTolerantlyAndOnlyInRange) {
    using J = nlohmann::json;
    const long long max = std::numeric_limits<long long>::max();
    struct Case {
        J value;
        std::optional<long long> whole;
        std::optional<int> integer;
        std::optional<double> real;
    };
    // A JSON number with a fraction is cut to 7, yet the string "2.5" is no whole number at all.
    // 4294967297 fits long long but not int, so the int reader gives nothing instead of 1.
    const Case cases[] = {
        {J(7), 7, 7, 7.0},
        {J("7"), 7, 7, 7.0},
        {J(" 12 "), 12, 12, 12.0},
        {J(7.9), 7, 7, 7.9},
        {J(-3), -3, -3, -3.0},
        {J("2.5"), std::nullopt, std::nullopt, 2.5},
        {J(max), max, std::nullopt, static_cast<double>(max)},
        {J(18446744073709551615ULL), std::nullopt, std::nullopt, 18446744073709551615.0},
        {J(1e300), std::nullopt, std::nullopt, 1e300},
        {J(-1e300), std::nullopt, std::nullopt, -1e300},
        {J(4294967297LL), 4294967297LL, std::nullopt, 4294967297.0},
        {J("abc"), std::nullopt, std::nullopt, std::nullopt},
        {J(""), std::nullopt, std::nullopt, std::nullopt},
        {J("inf"), std::nullopt, std::nullopt, std::nullopt},
        {J("nan"), std::nullopt, std::nullopt, std::nullopt},
        {J(nullptr), std::nullopt, std::nullopt, std::nullopt},
        {J(true), std::nullopt, std::nullopt, std::nullopt},
        {J::array({1}), std::nullopt, std::nullopt, std::nullopt},
        {J::object(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(readWholeNumber(c.value), c.whole);
        EXPECT_EQ(readIntNumber(c.value), c.integer);
        EXPECT_EQ(readRealNumber(c.value), c.real);
    }
    // Both sums would overflow, which is undefined for signed integers, so they stay at the limit.
    EXPECT_EQ(saturatingAdd(max, 1), max);
    EXPECT_EQ(saturatingAdd(std::numeric_limits<long long>::min(), -1), std::numeric_limits<long long>::min());
    EXPECT_EQ(saturatingAdd(2, 3), 5);
}

}  // namespace
}  // namespace tb
