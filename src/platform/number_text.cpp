// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/number_text.h"

#include <charconv>
#include <cmath>

namespace tb {

// Both readers accept text only when from_chars stops exactly at its end and the value lies within
// the inclusive bounds; empty text, a leading space or a plus sign gives nothing.
std::optional<long long> wholeNumberIn(std::string_view text, long long low, long long high) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<double> numberIn(std::string_view text, double low, double high) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // NaN parses and makes both range comparisons false, so only isfinite turns it away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace tb
