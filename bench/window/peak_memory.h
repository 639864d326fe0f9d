// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game's peak memory: the program started in a window with a scene open,
// its high-water resident size read from /proc once the scene has settled.
#include <string>
#include <vector>

namespace tb::bench {

struct PeakMemory {
    bool measured = false;
    double peakMb = 0, residentMb = 0;  // VmHWM and VmRSS
    std::vector<double> peakBySecond;   // VmHWM at the end of each second
    std::string problem;               // why nothing was measured
};

PeakMemory measurePeakMemory(const std::string& program, double settleSeconds);

}  // namespace tb::bench
