// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/logic_clock.h"

#include <cmath>

namespace tb {

std::span<const double> LogicClock::due(double frameMs) {
    const double logicNow = frameMs - skippedMs_;
    // Steps numbered up to this one are due: the nearest step to logicNow.
    const auto lastDue = static_cast<long long>(std::floor(logicNow / stepMs_ + 0.5));
    long long count = lastDue - nextStep_ + 1;
    if (count <= 0) return {};
    if (count > kMaxStepsPerFrame) {
        // After a stall the logic carries on from where it was instead of
        // racing through every missed step: the frame clock moves on, so
        // the next step falls due one step after this frame.
        skippedMs_ += static_cast<double>(count - kMaxStepsPerFrame) * stepMs_;
        count = kMaxStepsPerFrame;
    }
    for (long long i = 0; i < count; ++i) due_[static_cast<size_t>(i)] = static_cast<double>(nextStep_ + i) * stepMs_;
    nextStep_ += count;
    return {due_.data(), static_cast<size_t>(count)};
}

}  // namespace tb
