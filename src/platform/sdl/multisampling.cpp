// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/multisampling.h"

namespace tb {

// Matches the exact lower-case word, so "On" or an empty name gives nullopt, not automatic.
std::optional<Multisampling> multisamplingNamed(std::string_view name) {
    if (name == "auto") return Multisampling::automatic;
    if (name == "on") return Multisampling::on;
    if (name == "off") return Multisampling::off;
    return std::nullopt;
}

}  // namespace tb
