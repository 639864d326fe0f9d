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
