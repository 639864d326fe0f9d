// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which native key codes carry an app key name ("up", "select", "back", ...),
// by platform. The codes are those the platform's raw key events carry: the
// Windows virtual-key codes, the macOS virtual key codes, Android's key codes
// on a Fire TV, and SDL's key codes on the Linux desktop. A game controller
// always sends Android's codes, which the Fire TV and Linux tables know.
#include <map>
#include <string>

namespace tb {

// SDL's key code (SDL_Keycode) of a key without a character: its scancode
// with bit 30 set. Printable keys are their lower-case character.
constexpr int sdlScancodeKey(int scancode) { return scancode | (1 << 30); }

class KeyTable {
public:
    // The table of the first that holds: "Win", "Mac OS X", "Linux", a Fire TV
    // device; otherwise an empty table.
    static KeyTable choose(const std::string& platformName, bool isFireTV);

    // The app key name of a code, or "" when it has none.
    std::string nameFor(int nativeKeyCode, const std::string& device) const;
    const char* platform() const { return platform_; }

private:
    const char* platform_ = "none";
    std::map<int, std::string> keys_;        // keyboard and remote
    std::map<int, std::string> controller_;  // game controllers
};

}  // namespace tb
