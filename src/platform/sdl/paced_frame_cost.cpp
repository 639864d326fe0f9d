// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/paced_frame_cost.h"

#include <algorithm>

namespace tb {

// With a 16 ms period, 5 ms of work begun after 20 costs 9.
double pacedFrameCostMs(double workMs, double sinceLastMs, double periodMs) {
    return workMs + std::max(0.0, sinceLastMs - periodMs);
}

}  // namespace tb
