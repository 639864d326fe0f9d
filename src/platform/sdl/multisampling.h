// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The choice of multisampling the window's OpenGL drawing (automatic: by
// its driver, see driver_measures.h).
#include <optional>
#include <string>
#include <string_view>

namespace tb {

enum class Multisampling { automatic, on, off };

// "auto", "on" or "off"; nothing for any other word.
std::optional<Multisampling> multisamplingNamed(std::string_view name);

}  // namespace tb
