// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Keyboard keys as the platform's raw key events name them.
#include <string>

#include <SDL.h>

namespace tb {

// Lower-case key name: "left", "right", "up", "down", "enter", "space",
// "escape", "back", letters and digits as themselves, else SDL's own name
// lower-cased without spaces.
std::string keyNameFor(SDL_Keycode key);

// Native key code: the Windows virtual-key number where the key has one (the
// numbering the Windows simulator's key table uses), else SDL's key code.
int nativeKeyCodeFor(SDL_Keycode key);

// The native key code of the platform the window stands for: Windows
// virtual-key numbers on "Win", macOS virtual key codes on "Mac OS X",
// Android key codes on "Android", SDL's own key codes everywhere else (the
// Linux desktop). A key the platform's numbering lacks keeps SDL's code.
int nativeKeyCodeFor(SDL_Keycode key, const std::string& platformName);

}  // namespace tb
