// SPDX-License-Identifier: GPL-2.0-or-later
#include "particles/fill_budget.h"

#include <algorithm>

namespace tb {

namespace {

// Falls fast, so a run of heavy frames is over in a few frames, and rises
// slowly, over about a second, so it does not swing back into them.
constexpr double kFall = 0.85, kRise = 0.015;

}  // namespace

void FillBudget::update(const FrameTime& time) {
    if (time.frame == seenFrame_ || time.periodMs <= 0) return;
    seenFrame_ = time.frame;
    const double load = time.workMs / time.periodMs;
    if (load > kBusy) share_ = std::max(kLowest, share_ * kFall);
    else if (load < kSpare) share_ = std::min(1.0, share_ + kRise);
}

bool FillBudget::admit() {
    if (share_ >= 1) return true;
    credit_ += share_;
    if (credit_ < 1 - 1e-9) return false;
    credit_ -= 1;
    return true;
}

}  // namespace tb
