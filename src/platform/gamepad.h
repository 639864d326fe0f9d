// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Game controller buttons as raw key events. Each button press becomes the
// key events an Android TV box sends for it, with Android's key codes and the
// device "gamepad", so one key table serves a TV box and a desktop.
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"

namespace tb {

enum class PadButton { up, down, left, right, a, b, x, y, start, back };

// "up", "down", "left", "right", "a", "b", "x", "y", "start", "back"
std::optional<PadButton> padButtonNamed(const std::string& name);
const char* padButtonName(PadButton button);

// The raw key events of one press ("down") or release ("up"), in order. A
// sends two: the d-pad centre (select) and then button A.
std::vector<KeyEvent> padKeyEvents(PadButton button, bool down);
void deliverPadButton(Events& events, PadButton button, bool down);

// Android key codes of the controller.
namespace androidKey {
constexpr int back = 4;
constexpr int dpadUp = 19, dpadDown = 20, dpadLeft = 21, dpadRight = 22, dpadCentre = 23;
constexpr int menu = 82, mediaPlayPause = 85, mediaRewind = 89, mediaFastForward = 90;
constexpr int buttonA = 96, buttonB = 97, buttonX = 99, buttonY = 100;
}  // namespace androidKey

// An analogue stick read as a d-pad: a direction is pressed while the stick
// leans past the dead zone that way on its axis, and released when it comes
// back inside. Axis values run from -1 to 1, y downward.
class StickAsDpad {
public:
    static constexpr double kDeadZone = 0.5;
    // The presses and releases that moving one axis to `value` makes.
    std::vector<std::pair<PadButton, bool>> moveX(double value) { return move(value, xHeld_, PadButton::left, PadButton::right); }
    std::vector<std::pair<PadButton, bool>> moveY(double value) { return move(value, yHeld_, PadButton::up, PadButton::down); }
    // Releases whatever the stick holds (its controller went away).
    std::vector<std::pair<PadButton, bool>> releaseAll();

private:
    std::vector<std::pair<PadButton, bool>> move(double value, std::optional<PadButton>& held, PadButton negative,
                                                  PadButton positive);
    std::optional<PadButton> xHeld_, yHeld_;
};

}  // namespace tb
