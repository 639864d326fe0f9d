// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/gamepad.h"

namespace tb {

namespace {

// Maps controller buttons to names and key events through one table, and turns stick movement into
// button changes. A button's row lists the keys it sends, so one press may become several events.
// StickAsDpad remembers the direction held on each axis and returns pairs of button and down, the
// same values deliverPadButton takes.
struct ButtonInfo {
    PadButton button;
    const char* name;
    std::vector<std::pair<int, const char*>> keys;  // Android code and raw key name, in sending order
};

const std::vector<ButtonInfo>& buttons() {
    static const std::vector<ButtonInfo> table = {
        {PadButton::up, "up", {{androidKey::dpadUp, "up"}}},
        {PadButton::down, "down", {{androidKey::dpadDown, "down"}}},
        {PadButton::left, "left", {{androidKey::dpadLeft, "left"}}},
        {PadButton::right, "right", {{androidKey::dpadRight, "right"}}},
        {PadButton::a, "a", {{androidKey::dpadCentre, "buttonA"}, {androidKey::buttonA, "buttonA"}}},
        {PadButton::b, "b", {{androidKey::buttonB, "buttonB"}}},
        {PadButton::x, "x", {{androidKey::buttonX, "buttonX"}}},
        {PadButton::y, "y", {{androidKey::buttonY, "buttonY"}}},
        {PadButton::start, "start", {{androidKey::mediaPlayPause, "buttonStart"}}},
        {PadButton::back, "back", {{androidKey::menu, "buttonSelect"}}},
    };
    return table;
}

const ButtonInfo& infoFor(PadButton button) {
    for (const auto& b : buttons())
        if (b.button == button) return b;
    // Reached only for a button without a row; the reference must point at something, so the first
    // row, up, stands in.
    return buttons().front();
}

}  // namespace

std::optional<PadButton> padButtonNamed(const std::string& name) {
    for (const auto& b : buttons())
        if (name == b.name) return b.button;
    return std::nullopt;
}

const char* padButtonName(PadButton button) { return infoFor(button).name; }

std::vector<KeyEvent> padKeyEvents(PadButton button, bool down) {
    std::vector<KeyEvent> events;
    // A release goes through the keys in the same order as a press, not in reverse.
    for (const auto& [code, name] : infoFor(button).keys) events.push_back({down ? "down" : "up", name, code, "gamepad"});
    return events;
}

void deliverPadButton(Events& events, PadButton button, bool down) {
    // The handled result is not used, so the second event of button a is sent even when a listener
    // took the first.
    for (const KeyEvent& e : padKeyEvents(button, down)) events.deliverKey(e);
}

std::vector<std::pair<PadButton, bool>> StickAsDpad::move(double value, std::optional<PadButton>& held,
                                                           PadButton negative, PadButton positive) {
    std::optional<PadButton> now;
    // The edges count as leaning: exactly 0.5 or -0.5 already presses.
    if (value <= -kDeadZone) now = negative;
    else if (value >= kDeadZone) now = positive;
    std::vector<std::pair<PadButton, bool>> changes;
    // Moving further the same way changes nothing, so a held direction is not pressed again.
    if (now == held) return changes;
    // The old direction is released before the new one is pressed. On the x axis, going from 0.8
    // straight to -0.6 gives right up, then left down.
    if (held) changes.emplace_back(*held, false);
    if (now) changes.emplace_back(*now, true);
    held = now;
    return changes;
}

std::vector<std::pair<PadButton, bool>> StickAsDpad::releaseAll() {
    std::vector<std::pair<PadButton, bool>> changes;
    for (auto* held : {&xHeld_, &yHeld_}) {
        if (*held) changes.emplace_back(**held, false);
        // Forgetting the direction makes a second call return nothing, and lets the next lean
        // press afresh.
        held->reset();
    }
    return changes;
}

}  // namespace tb
