// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_keys.h"

#include <cctype>

namespace tb {

// Translates SDL key codes into the key names and native key numbers that raw key events carry.
// The name does not depend on the platform, while the number is chosen by platform name among a
// Windows, a macOS and an Android numbering. Each numbering computes or looks up letters and
// digits first, then goes through a switch for the other keys, and falls back to SDL's own code.
// The functions keep no state, so they can be called in any order.
std::string keyNameFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "enter";
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_AC_BACK: return "back";
        default: break;
    }
    // SDL's codes for these keys are their ASCII characters, so the code itself becomes the
    // one-letter name: SDLK_a gives "a".
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return std::string(1, static_cast<char>(key));
    std::string name;
    // "Page Up" becomes "pageup". A key SDL has no name for yields an empty string, so the result
    // is empty too. The cast to unsigned char is needed because tolower is undefined for negative
    // values.
    for (const char* c = SDL_GetKeyName(key); *c; ++c)
        if (*c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name;
}

int nativeKeyCodeFor(SDL_Keycode key) {
    // Windows numbers letters by their upper-case ASCII codes while SDL uses the lower-case ones:
    // SDLK_c is 99 and becomes 67.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    // Digits have the same number in both, their ASCII code: SDLK_5 stays 53.
    if (key >= SDLK_0 && key <= SDLK_9) return key;
    // Relies on SDL numbering F1 to F12 in a row: F5 gives 0x70 + 4 = 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
    switch (key) {
        case SDLK_BACKSPACE: return 0x08;
        case SDLK_TAB: return 0x09;
        case SDLK_RETURN:
        // Both Enter keys share one number here; the macOS and Android tables below tell them
        // apart.
        case SDLK_KP_ENTER: return 0x0D;
        case SDLK_ESCAPE: return 0x1B;
        case SDLK_SPACE: return 0x20;
        case SDLK_PAGEUP: return 0x21;
        case SDLK_PAGEDOWN: return 0x22;
        case SDLK_END: return 0x23;
        case SDLK_HOME: return 0x24;
        case SDLK_LEFT: return 0x25;
        case SDLK_UP: return 0x26;
        case SDLK_RIGHT: return 0x27;
        case SDLK_DOWN: return 0x28;
        case SDLK_INSERT: return 0x2D;
        case SDLK_DELETE: return 0x2E;
        case SDLK_LSHIFT: return 0xA0;
        case SDLK_RSHIFT: return 0xA1;
        case SDLK_LCTRL: return 0xA2;
        case SDLK_RCTRL: return 0xA3;
        case SDLK_LALT: return 0xA4;
        case SDLK_RALT: return 0xA5;
        case SDLK_AC_BACK: return 0xA6;
        case SDLK_LEFTBRACKET: return 0xDB;
        case SDLK_RIGHTBRACKET: return 0xDD;
        default: return static_cast<int>(key);
    }
}

namespace {

// macOS virtual key codes of the ANSI keyboard.
int macKeyCodeFor(SDL_Keycode key) {
    // In alphabetical order, as these codes follow the key's place on the keyboard and not the
    // alphabet: d is index 3 and gives 2. The order of the entries must not change.
    static constexpr int letters[26] = {0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                        45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
    // Starts at 0, not at 1 as the keyboard row does: 0 gives 29 and 1 gives 18.
    static constexpr int digits[10] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    if (key >= SDLK_a && key <= SDLK_z) return letters[key - SDLK_a];
    if (key >= SDLK_0 && key <= SDLK_9) return digits[key - SDLK_0];
    switch (key) {
        case SDLK_RETURN: return 36;
        case SDLK_TAB: return 48;
        case SDLK_SPACE: return 49;
        case SDLK_BACKSPACE: return 51;
        case SDLK_ESCAPE: return 53;
        case SDLK_LEFTBRACKET: return 33;
        case SDLK_RIGHTBRACKET: return 30;
        case SDLK_KP_ENTER: return 76;
        case SDLK_LEFT: return 123;
        case SDLK_RIGHT: return 124;
        case SDLK_DOWN: return 125;
        case SDLK_UP: return 126;
        // Keys not listed, the function keys among them, keep SDL's code.
        default: return static_cast<int>(key);
    }
}

// Android key codes of a keyboard on an Android device.
int androidKeyCodeFor(SDL_Keycode key) {
    // Android numbers letters in a row from 29, so c gives 31.
    if (key >= SDLK_a && key <= SDLK_z) return 29 + (key - SDLK_a);
    // Digits run from 7 for 0, so 5 gives 12.
    if (key >= SDLK_0 && key <= SDLK_9) return 7 + (key - SDLK_0);
    switch (key) {
        case SDLK_UP: return 19;
        case SDLK_DOWN: return 20;
        case SDLK_LEFT: return 21;
        case SDLK_RIGHT: return 22;
        case SDLK_AC_BACK: return 4;
        case SDLK_TAB: return 61;
        case SDLK_SPACE: return 62;
        case SDLK_RETURN: return 66;
        case SDLK_BACKSPACE: return 67;
        case SDLK_LEFTBRACKET: return 71;
        case SDLK_RIGHTBRACKET: return 72;
        case SDLK_MENU: return 82;
        case SDLK_ESCAPE: return 111;
        case SDLK_KP_ENTER: return 160;
        default: return static_cast<int>(key);
    }
}

}  // namespace

// The platform name must match exactly, capitals and spaces included; any other name falls through
// to SDL's code. The A key thus gives 65 on "Win", 0 on "Mac OS X", 29 on "Android" and 97
// elsewhere.
int nativeKeyCodeFor(SDL_Keycode key, const std::string& platformName) {
    if (platformName == "Win") return nativeKeyCodeFor(key);
    if (platformName == "Mac OS X") return macKeyCodeFor(key);
    if (platformName == "Android") return androidKeyCodeFor(key);
    return static_cast<int>(key);
}

}  // namespace tb
