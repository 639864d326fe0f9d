// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether full screen can be left to the window manager. On X11 SDL asks the
// window manager for it (_NET_WM_STATE_FULLSCREEN) and takes the display's
// size as the window's at once; on a bare X server, or under a manager that
// does not do it, the window keeps its size while SDL draws for the whole
// display, cut off. There the window is made full screen by hand instead.
#include <SDL.h>

namespace tb {

// False on X11 when no window manager that does full screen is running;
// true everywhere else (Wayland's compositor always does it).
bool windowManagerDoesFullScreen(SDL_Window* window);

}  // namespace tb
