// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The weighted choice among promotions.
#include <cstddef>
#include <optional>
#include <vector>

#include "promo/promo_settings.h"

namespace tb {

// Gives every option without a weighting above 0 the weighting 1/n, scales
// the weightings to add up to 1 (in the records themselves, so they stay
// for later calls), and returns the position of the first option whose
// running sum lies above `r`, or the last one when rounding leaves none. A
// list of one option is returned as it is; an empty list has no choice.
std::optional<size_t> pickWeighted(std::vector<PromoOption>& options, double r);

}  // namespace tb
