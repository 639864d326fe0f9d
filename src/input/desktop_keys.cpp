// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/desktop_keys.h"

#include "core/app.h"
#include "core/verbs.h"
#include "input/key_table.h"

namespace tb {

namespace {

constexpr int kEscape = 27, kBackspace = 8, kQ = 'q', kZ = 'z';
constexpr int kKeypad1 = sdlScancodeKey(89), kKeypad9 = sdlScancodeKey(97), kKeypad0 = sdlScancodeKey(98);

}  // namespace

DesktopKeys::~DesktopKeys() {
    if (keyListener_) app_.platform.events.removeKeyListener(keyListener_);
}

void DesktopKeys::load() {
    if (!keyListener_)
        keyListener_ = app_.platform.events.addKeyListener([this](KeyEvent& key) { return onKey(key); });
}

std::optional<int> DesktopKeys::digitFor(int code) {
    if (code >= '0' && code <= '9') return code - '0';
    if (code >= kKeypad1 && code <= kKeypad9) return code - kKeypad1 + 1;
    if (code == kKeypad0) return 0;
    return std::nullopt;
}

// Only presses act; a release is left to the others as it comes. The key's
// name is not read: the simulator's mapper renames the digits.
bool DesktopKeys::onKey(const KeyEvent& key) {
    if (key.device != "keyboard" || key.phase != "down") return false;
    const int code = key.nativeKeyCode;
    if (key.ctrl && code == kQ) {
        app_.platform.requestQuit();
        return true;
    }
    const Screen state = app_.screens.current();
    if (state == Screen::game && (code == kEscape || code == kBackspace) ) return scene_.backKeyPressed();
    if (state == Screen::game && key.ctrl && code == kZ) return scene_.undoKeyPressed();
    if (state == Screen::parentalGate)
        if (auto digit = digitFor(code)) return gate_.typeDigit(*digit);
    return false;
}

}  // namespace tb
