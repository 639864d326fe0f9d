// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/display_check.h"

#include <SDL.h>

namespace tb {

// Starts SDL's video subsystem briefly to see which driver it picks, then quits it again; a
// non-empty SDL_VIDEODRIVER skips the trial.
std::string missingDisplay() {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    if (named && *named) return "";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("no display to open the window on (") + SDL_GetError() + ")";
    // Asked and copied before the quit below, after which SDL may have no current driver.
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current ? current : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (driver == "offscreen" || driver == "dummy")
        return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY names one)";
    return "";
}

}  // namespace tb
