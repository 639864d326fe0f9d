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
// numbering the desktop simulator's key tables use), else SDL's key code.
int nativeKeyCodeFor(SDL_Keycode key);

}  // namespace tb
