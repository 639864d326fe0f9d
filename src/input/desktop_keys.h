// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The desktop keyboard's own keys, beside those the remote-key adapter turns
// into remote keys: Ctrl+Q ends the program from any screen, Escape or
// Backspace in a play scene is its back control and Ctrl+Z its undo control,
// and the digit keys type on the parental gate's keypad as taps on its keys do. The codes are SDL's key
// codes, those of the Linux desktop.
#include <optional>

#include "platform/events.h"

namespace tb {

struct App;
class GateControl;
class SceneControl;

class DesktopKeys {
public:
    DesktopKeys(App& app, SceneControl& scene, GateControl& gate) : app_(app), scene_(scene), gate_(gate) {}
    ~DesktopKeys();
    DesktopKeys(const DesktopKeys&) = delete;
    DesktopKeys& operator=(const DesktopKeys&) = delete;

    // Attaches the key listener. It must come before the remote-key
    // adapter's, which takes Escape and Backspace as the remote's "back".
    void load();

    // The digit a key types: the number row and the keypad.
    static std::optional<int> digitFor(int nativeKeyCode);

private:
    bool onKey(const KeyEvent& key);
    App& app_;
    SceneControl& scene_;
    GateControl& gate_;
    ListenerId keyListener_ = 0;
};

}  // namespace tb
