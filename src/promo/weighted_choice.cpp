// SPDX-License-Identifier: GPL-2.0-or-later
#include "promo/weighted_choice.h"

namespace tb {

// Turns the weightings into shares of 1 and walks them until the running sum passes `r`: 3 and
// unset become 6/7 and 1/7, so 0.9 picks position 1.
std::optional<size_t> pickWeighted(std::vector<PromoOption>& options, double r) {
    if (options.empty()) return std::nullopt;
    if (options.size() == 1) return 0;
    const double even = 1.0 / static_cast<double>(options.size());
    double sum = 0;
    for (auto& o : options) {
        // The negated test also catches NaN.
        if (!o.weighting || !(*o.weighting > 0)) o.weighting = even;
        sum += *o.weighting;
    }
    if (sum != 1)
        for (auto& o : options) o.weighting = *o.weighting / sum;
    double running = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        running += *options[i].weighting;
        if (r < running) return i;
    }
    return options.size() - 1;
}

}  // namespace tb
