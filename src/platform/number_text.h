// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Strict reading of numbers typed on a command line or in a script: the whole
// word must be the number, so "12abc", "4294967297" for an int or "nan" never
// slip through as some other value.
#include <optional>
#include <string_view>

namespace tb {

// A decimal whole number from `low` to `high`, or nothing.
std::optional<long long> wholeNumberIn(std::string_view text, long long low, long long high);
// A finite decimal number (an exponent is allowed) from `low` to `high`, or nothing.
std::optional<double> numberIn(std::string_view text, double low, double high);

}  // namespace tb
