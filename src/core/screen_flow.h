// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which screen is showing and whether it takes input. Only ScreenFlow
// changes either; everything else asks it, or calls one of its verbs.
#include <optional>

namespace tb {

enum class Screen { title, select, game, confirmation, parentalGate, parentsMenu, RateMenu };

// What the parental gate opens on the right answer.
enum class GateTarget { none, parentsMenu, promo, selectableChar, rateChar, rateApp, rateReminder };

// The names the driver's state prints ("" for none).
const char* screenName(Screen screen);
const char* gateTargetName(GateTarget target);

// What a screen change does to input.
enum class Input { unchanged, held, taken };

class ScreenFlow {
public:
    Screen current() const { return current_; }
    bool is(Screen screen) const { return current_ == screen; }
    bool inputActive() const { return inputActive_; }
    // True while `screen` shows and takes input.
    bool takesInput(Screen screen) const { return inputActive_ && current_ == screen; }
    // The screen under the gate; none before the gate first opened.
    std::optional<Screen> previous() const { return previous_; }

    void show(Screen screen, Input input = Input::unchanged);
    void takeInput();
    void holdInput();

    // The gate opens over the current screen and remembers it.
    void openGate();
    // Back to the screen under the gate; the gate becomes the one remembered.
    void cancelGate();
    // Back to the screen under the gate, once its target has run.
    void returnFromGate();

private:
    Screen current_ = Screen::title;
    std::optional<Screen> previous_;
    bool inputActive_ = false;
};

}  // namespace tb
