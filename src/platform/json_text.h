// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// JSON that comes from outside the program (saved files, content data): read
// without exceptions, refused when it nests deeper than any real document
// does, and its numbers read tolerantly.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tb {

// Far deeper than anything the game writes or ships (three levels), far
// shallower than what the recursive encoder and destructor can take.
constexpr int kMaxJsonDepth = 64;

// The document, or nothing when the text is not JSON or nests deeper than
// `maxDepth`; `why` then holds a short reason.
std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string* why = nullptr,
                                            int maxDepth = kMaxJsonDepth);

// A whole number from a JSON number (a fraction is cut towards zero) or from
// a text of digits; nothing for anything else or outside the 64-bit range.
std::optional<long long> readWholeNumber(const nlohmann::json& value);
// The same, limited to the int range.
std::optional<int> readIntNumber(const nlohmann::json& value);
// A finite real from a JSON number or a text that holds one.
std::optional<double> readRealNumber(const nlohmann::json& value);

// a + b, held at the ends of the range instead of overflowing.
long long saturatingAdd(long long a, long long b);

}  // namespace tb
