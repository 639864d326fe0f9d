// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// When the game's logic steps, given when frames are drawn. The logic steps
// at fixed times n * stepMs (n = 1, 2, ...) whatever the display's refresh:
// a drawn frame runs every step that is due by then, so a slow display runs
// several steps a frame and a fast one draws some frames with none.
#include <array>
#include <span>

namespace tb {

class LogicClock {
public:
    static constexpr double kStepMs = 1000.0 / 60.0;
    // More steps than this in one drawn frame (a quarter of a second) means
    // the program was stalled (a debugger, a suspended window): the rest are
    // skipped. A machine that draws only a few frames a second still keeps
    // the logic at its rate.
    static constexpr int kMaxStepsPerFrame = 15;

    explicit LogicClock(double stepMs = kStepMs) : stepMs_(stepMs) {}

    // The logic times due at a frame drawn at `frameMs` (on the clock that
    // was at 0 when logic time was 0), oldest first. A step counts as due
    // half a step early, so a display at the logic rate whose frames come a
    // little early or late still runs exactly one step each.
    std::span<const double> due(double frameMs);

    // Logic time of the last step handed out (0 before the first).
    double logicMs() const { return static_cast<double>(nextStep_ - 1) * stepMs_; }
    // How far logic time has fallen behind the frame clock by skipped steps.
    double skippedMs() const { return skippedMs_; }

private:
    double stepMs_;
    long long nextStep_ = 1;
    double skippedMs_ = 0;
    std::array<double, kMaxStepsPerFrame> due_{};
};

}  // namespace tb
