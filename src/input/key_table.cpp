// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/key_table.h"

#include "platform/gamepad.h"

namespace tb {

namespace {

using Codes = std::map<int, std::string>;

// Letter keys have the code of their capital: 83 is S, 66 is B.
const Codes& windowsKeys() {
    static const Codes c = {{38, "up"}, {40, "down"}, {37, "left"}, {39, "right"}, {83, "select"},
                            {66, "back"}, {77, "menu"}, {82, "mediaRewind"}, {70, "mediaFastForward"},
                            {80, "mediaPlayPause"}};
    return c;
}

// These codes number key positions, not characters: S is 1 and B is 11. A code therefore means
// nothing without its platform, as 126 is up here and absent from the Windows table.
const Codes& macKeys() {
    static const Codes c = {{126, "up"}, {125, "down"}, {123, "left"}, {124, "right"}, {1, "select"},
                            {11, "back"}, {46, "menu"}, {15, "mediaRewind"}, {3, "mediaFastForward"},
                            {35, "mediaPlayPause"}};
    return c;
}

// A Fire TV's remote and controllers, and any controller on the desktop.
const Codes& androidKeys() {
    using namespace androidKey;
    // The d-pad's centre is "select" while A keeps a name of its own, so a listener that wants
    // both as a press must test for both, as KeyPointer does. B and the back key share "back".
    static const Codes c = {{dpadUp, "up"},
                            {dpadDown, "down"},
                            {dpadLeft, "left"},
                            {dpadRight, "right"},
                            {dpadCentre, "select"},
                            {back, "back"},
                            {buttonB, "back"},
                            {menu, "menu"},
                            {mediaRewind, "mediaRewind"},
                            {mediaFastForward, "mediaFastForward"},
                            {mediaPlayPause, "mediaPlayPause"},
                            {buttonA, "buttonA"},
                            {buttonX, "buttonX"},
                            {buttonY, "buttonY"}};
    return c;
}

// SDL's key codes (SDL_Keycode).
const Codes& linuxKeys() {
    // Scancode 82 becomes 82 + 1073741824 = 1073741906, so it cannot meet a character's code such
    // as 'r', which is 114.
    static const Codes c = {{sdlScancodeKey(82), "up"},      {sdlScancodeKey(81), "down"},
                            {sdlScancodeKey(80), "left"},    {sdlScancodeKey(79), "right"},
                            {'\r', "select"},                {sdlScancodeKey(88), "select"},  // Enter, keypad Enter
                            {' ', "select"},                 {'\x1b', "back"},  // Escape
                            {'\b', "back"},                  {'m', "menu"},
                            {'r', "mediaRewind"},            {'f', "mediaFastForward"},
                            {'p', "mediaPlayPause"}};
    return c;
}

}  // namespace

// The platform name is tested before isFireTV, so a desktop name wins even when the flag is set.
// With no match the platform stays "none" and both maps stay empty.
KeyTable KeyTable::choose(const std::string& platformName, bool isFireTV) {
    KeyTable t;
    if (platformName == "Win") {
        t.platform_ = "Win";
        t.keys_ = windowsKeys();
    } else if (platformName == "Mac OS X") {
        t.platform_ = "Mac OS X";
        t.keys_ = macKeys();
    } else if (platformName == "Linux") {
        t.platform_ = "Linux";
        t.keys_ = linuxKeys();
        // The Windows and Mac branches leave controller_ empty, so nameFor() finds no name there
        // for a "gamepad" event.
        t.controller_ = androidKeys();
    } else if (isFireTV) {
        t.platform_ = "Fire TV";
        t.keys_ = androidKeys();
        t.controller_ = androidKeys();
    }
    return t;
}

std::string KeyTable::nameFor(int nativeKeyCode, const std::string& device) const {
    // Only the exact device "gamepad" reads the controller codes; any other device string falls to
    // the keyboard and remote map.
    const Codes& codes = device == "gamepad" ? controller_ : keys_;
    auto it = codes.find(nativeKeyCode);
    return it == codes.end() ? std::string() : it->second;
}

}  // namespace tb
