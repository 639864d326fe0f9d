// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/screen_flow.h"

namespace tb {

const char* screenName(Screen screen) {
    // With no default case, compilers that check enum switches can point out a screen added
    // without a name; the return below serves values outside the enum.
    switch (screen) {
        case Screen::title: return "title";
        case Screen::select: return "select";
        case Screen::game: return "game";
        case Screen::confirmation: return "confirmation";
        case Screen::parentalGate: return "parentalGate";
        case Screen::parentsMenu: return "parentsMenu";
        case Screen::RateMenu: return "RateMenu";
    }
    return "";
}

const char* gateTargetName(GateTarget target) {
    switch (target) {
        case GateTarget::none: return "";
        case GateTarget::parentsMenu: return "parentsMenu";
        case GateTarget::promo: return "promo";
        case GateTarget::selectableChar: return "selectableChar";
        case GateTarget::rateChar: return "rateChar";
        case GateTarget::rateApp: return "rateApp";
        case GateTarget::rateReminder: return "rateReminder";
    }
    return "";
}

void ScreenFlow::show(Screen screen, Input input) {
    current_ = screen;
    // `held` turns input off and `taken` turns it on; `unchanged` skips the assignment.
    if (input != Input::unchanged) inputActive_ = input == Input::taken;
}

void ScreenFlow::takeInput() { inputActive_ = true; }

void ScreenFlow::holdInput() { inputActive_ = false; }

void ScreenFlow::openGate() {
    // Must come before current_ is overwritten, or the way back is lost. Input stays as it was.
    previous_ = current_;
    current_ = Screen::parentalGate;
}

void ScreenFlow::cancelGate() {
    const Screen gate = current_;
    // Opened over `game`, the gate leaves current_ at `game` and previous_ at `parentalGate`. If
    // no gate was ever opened, current_ stays put.
    current_ = previous_.value_or(current_);
    previous_ = gate;
}

// Unlike cancelGate, this leaves previous_ alone, so afterwards both name the same screen.
void ScreenFlow::returnFromGate() { current_ = previous_.value_or(current_); }

}  // namespace tb
