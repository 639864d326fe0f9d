// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace tb {

namespace {

// Whether lists and objects nest deeper than `limit`, counted outside strings.
bool nestsDeeperThan(std::string_view text, int limit) {
    // Only depth is counted, not whether brackets match, which is left to the parser. With limit
    // 2, "[[1]]" passes and "[[[" stops at its third bracket.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash covers just the next character, so an escaped quote doesn't end the
            // string and brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > limit) return true;
                break;
            case ']':
            case '}': --depth; break;
            default: break;
        }
    }
    return false;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string* why, int maxDepth) {
    // Checked before parsing, so a text that is too deep never becomes a tree.
    if (nestsDeeperThan(text, maxDepth)) {
        if (why) *why = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    // With exceptions off, bad text gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (why) *why = "not valid JSON";
        return std::nullopt;
    }
    return j;
}

std::optional<long long> readWholeNumber(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // Unsigned values count as integers too. One above 9223372036854775807 would turn negative
        // in a long long, so it is refused.
        if (value.is_number_unsigned() && value.get<unsigned long long>() >
                                              static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return value.get<long long>();
    }
    if (value.is_number_float()) {
        // Cut before the range check: 2.9 gives 2 and -2.9 gives -2.
        const double d = std::trunc(value.get<double>());
        // 2^63 is exactly representable; everything below it converts safely.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (value.is_string()) {
        const std::string_view s = trimmed(value.get_ref<const std::string&>());
        long long n = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The number must fill the whole trimmed text: "12" and "-12" are read, "12px", "+12" and
        // "1.5" are not.
        if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) return n;
    }
    return std::nullopt;
}

std::optional<int> readIntNumber(const nlohmann::json& value) {
    const auto n = readWholeNumber(value);
    // 3000000000 fits the 64-bit read but not an int, so it gives nothing rather than a wrapped
    // value.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<double> readRealNumber(const nlohmann::json& value) {
    double d = 0;
    if (value.is_number()) {
        d = value.get<double>();
    } else if (value.is_string()) {
        const std::string_view s = trimmed(value.get_ref<const std::string&>());
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // from_chars accepts texts such as "inf" and "nan", so finiteness is checked after both ways
    // of reading.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

long long saturatingAdd(long long a, long long b) {
    long long sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both numbers have the same sign, so the sign of b alone picks
    // the end.
    return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

}  // namespace tb
