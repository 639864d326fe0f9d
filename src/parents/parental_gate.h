// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The parental gate: a small panel in front of everything meant for grown-ups.
// It spells three random digits out in words; typing the same digits on its
// keypad runs the target the caller named in nextScene, a wrong entry shakes
// the panel and empties the slots, a touch outside the panel goes back to
// where the user was. Built once at start-up, opened as often as needed.
#include <array>
#include <string>

#include "parents/outside_links.h"
#include "platform/events.h"
#include "shell/app.h"

namespace tb {

class ParentalGate {
public:
    ParentalGate(App& app, OutsideLinks& links) : app_(app), links_(links) {}

    // Builds the blocker and the panel, both transparent.
    void initParentalGate();
    // Shows the gate with a fresh challenge for the target in nextScene.
    void openParentalGate();
    // Hides the gate and detaches its input; the state names stay.
    void closeParentalGate();
    // Touches of the blocker ("gateExit") and of the ten keys.
    bool parentalGateTouched(const TouchEvent& event);
    // A digit typed on a keyboard: as a tap on its key, while the gate takes
    // taps. True when the gate took it.
    bool typeDigit(int digit);
    void gateShakeLeft();
    void gateShakeRight();

    // The digit words, "ONE" to "NINE" and then "ZERO".
    static const std::array<const char*, 10> gateStrings;
    // The words line for three digits: "FOUR ZERO SEVEN".
    static std::string wordsFor(const std::array<int, 3>& digits);

    const std::array<int, 3>& challenge() const { return gateRandomNumbers; }
    bool isOpen() const { return open_; }

    Obj gateBG;
    Obj gateNumberWords;
    std::array<Obj, 3> gateNumbers;
    std::array<Obj, 10> gateNumberButtons;
    std::array<Obj, 10> gateNumberText;

private:
    void keyTouched(int digit);
    void cancel();
    void onRemoteKey(const std::string& keyName, bool press);
    Obj addImage(const std::string& path, double w, double h, double x, double y);
    Obj addText(const std::string& text, double size, Color colour, double x, double y, double wrap = 0);
    App& app_;
    OutsideLinks& links_;
    std::array<int, 3> gateRandomNumbers{};
    std::array<int, 3> entered_{};
    int filled_ = 0;
    double openedAtMs_ = 0;
    int gateShakeNum = 0;
    bool open_ = false;
    SoundId correctGateSound = 0, wrongGateSound = 0;
    ListenerId remoteListener_ = 0, keyListener_ = 0;
};

}  // namespace tb
