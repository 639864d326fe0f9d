// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How much of the particles the effects ask for the display has time to
// fill: a share of the bursts, lowered while drawn frames run close to their
// period and raised back while they have time to spare, so a slow machine
// keeps its frames on time and a fast one shows every particle. Frames never
// measured (the headless clock) leave it whole, so such runs stay the same.
#include "platform/platform.h"

namespace tb {

class FillBudget {
public:
    // Frames whose work takes more than this share of their period are
    // late: the share falls. Below kSpare it rises again.
    static constexpr double kBusy = 0.8, kSpare = 0.55;
    static constexpr double kLowest = 0.3;  // a few particles always go

    // Takes in the frame time if it is of a frame not yet seen.
    void update(const FrameTime& time);
    // The share of bursts let through, from kLowest to 1.
    double share() const { return share_; }
    // Whether the next asked-for burst goes: spread evenly, as many as the
    // share allows (every one at a share of 1).
    bool admit();

private:
    long long seenFrame_ = 0;
    double share_ = 1;
    double credit_ = 0;
};

}  // namespace tb
