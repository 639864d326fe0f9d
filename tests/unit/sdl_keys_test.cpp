// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard keys as raw key events: the names screens test for and the native
// codes the desktop key tables are written in.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace tb {
namespace {

TEST(SdlKeys, NamesAndNativeCodes) {
    const struct {
        SDL_Keycode key;
        const char* name;
        int code;
    } cases[] = {
        {SDLK_LEFT, "left", 37},      {SDLK_UP, "up", 38},           {SDLK_RIGHT, "right", 39},
        {SDLK_DOWN, "down", 40},      {SDLK_RETURN, "enter", 13},    {SDLK_SPACE, "space", 32},
        {SDLK_ESCAPE, "escape", 27},  {SDLK_s, "s", 83},             {SDLK_b, "b", 66},
        {SDLK_z, "z", 90},            {SDLK_0, "0", 48},             {SDLK_9, "9", 57},
        {SDLK_LEFTBRACKET, "[", 219}, {SDLK_RIGHTBRACKET, "]", 221}, {SDLK_AC_BACK, "back", 166},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyNameFor(c.key), c.name) << c.name;
        EXPECT_EQ(nativeKeyCodeFor(c.key), c.code) << c.name;
    }
    // Other keys: SDL's name, lower case, without spaces; SDL's own code.
    EXPECT_EQ(keyNameFor(SDLK_KP_5), "keypad5");
    EXPECT_EQ(keyNameFor(SDLK_PAGEUP), "pageup");
    EXPECT_EQ(nativeKeyCodeFor(SDLK_KP_5), SDLK_KP_5);
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// The window speaks the numbering of the platform it stands for, so each
// platform's key table sees its own codes.
TEST(SdlKeys, NativeCodesOfThePlatformTheWindowStandsFor) {
    const struct {
        const char* platform;
        SDL_Keycode key;
        int code;
    } cases[] = {
        {"Win", SDLK_s, 83},          {"Win", SDLK_UP, 38},         {"Mac OS X", SDLK_s, 1},
        {"Mac OS X", SDLK_b, 11},     {"Mac OS X", SDLK_p, 35},     {"Mac OS X", SDLK_LEFT, 123},
        {"Mac OS X", SDLK_5, 23},     {"Android", SDLK_RIGHT, 22},  {"Android", SDLK_8, 15},
        {"Android", SDLK_AC_BACK, 4}, {"Android", SDLK_RETURN, 66}, {"Linux", SDLK_UP, SDLK_UP},
        {"Linux", SDLK_RETURN, SDLK_RETURN}, {"iPhone OS", SDLK_m, SDLK_m},
    };
    for (const auto& c : cases) EXPECT_EQ(nativeKeyCodeFor(c.key, c.platform), c.code) << c.platform << " " << c.code;
}

}  // namespace
}  // namespace tb
