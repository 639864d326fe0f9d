// SPDX-License-Identifier: GPL-2.0-or-later
// Game controllers in the window backend, on SDL's dummy drivers with a
// virtual controller plugged in and out while the game runs, and the
// platform's own handling of a key nobody takes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Each test gets its own backend, platform and temporary folders. Input goes in through SDL, a
// frame runs, and what the key listener heard is compared as text.
struct SdlGamepadTest : ::testing::Test {
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // The dummy window never has the focus, and SDL holds back controller
        // input from windows without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    TempDir documents, resources;
    // Members are built in the order declared and destroyed in reverse: the platform is handed the
    // backend and both folder paths, so it must stay below them.
    SdlBackend backend{SdlBackend::Options{640, 480, false, "test"}};
    Platform platform{backend, PlatformConfig{documents.path(), resources.path(), {}, 1}};
    std::vector<std::string> keys;
    // The listener's answer to each key: true takes it, false leaves it to the platform's own
    // handling.
    bool claim = true;
    double now = 0;

    void SetUp() override {
        platform.diagnostics.setEnabled(false);
        platform.events.addKeyListener([this](const KeyEvent& e) {
            // One string holds phase, native code and device, such as "down 23 gamepad", so a
            // single comparison checks all three.
            keys.push_back(e.phase + " " + std::to_string(e.nativeKeyCode) + " " + e.device);
            return claim;
        });
    }
    // Moves the clock on before the call, so frames run at 17, 34, 51 and so on, and time never
    // stands still.
    void frame() { platform.runFrame(now += 17); }
    // Only queues the event; the listener hears of it in the next frame().
    void pushKey(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlGamepadTest, AVirtualControllerIsPluggedInPressedAndPulledOut) {
    // The last argument asks for no hats, so the d-pad is pressed through ordinary buttons. The
    // result is a device index, negative on failure.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    if (!SDL_IsGameController(device)) {
        // The virtual device belongs to SDL, not to the fixture, so it is detached before skipping
        // or it would still be there for the next test.
        SDL_JoystickDetachVirtual(device);
        GTEST_SKIP() << "this SDL gives virtual joysticks no controller mapping";
    }
    // The backend opens the controller during this frame. The lookup below finds only opened
    // joysticks and would give null before it.
    frame();
    EXPECT_EQ(backend.gamepadCount(), 1u);
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> keys;
    };
    // The steps build on each other, so their order matters. At the end A and stick left are
    // already released, and the shoulder never had a key, which leaves 19, 22, 82, 85 and 97 to
    // come up.
    const Step steps[] = {
        {"A down", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1); },
         {"down 23 gamepad", "down 96 gamepad"}},
        {"A up", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0); },
         {"up 23 gamepad", "up 96 gamepad"}},
        {"B", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1); }, {"down 97 gamepad"}},
        {"d-pad right", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1); },
         {"down 22 gamepad"}},
        {"start", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1); }, {"down 85 gamepad"}},
        {"back", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 1); }, {"down 82 gamepad"}},
        {"a shoulder has no key", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1); },
         {}},
        {"stick inside the dead zone", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -8000); }, {}},
        {"stick left", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000); },
         {"down 21 gamepad"}},
        {"stick still left", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32000); }, {}},
        {"stick up too", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -30000); },
         {"down 19 gamepad"}},
        {"stick back to the middle sideways", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0); },
         {"up 21 gamepad"}},
        // Pulled out while held: every held button and the stick's direction are released.
        {"pulled out", [&] { SDL_JoystickDetachVirtual(device); },
         {"up 19 gamepad", "up 22 gamepad", "up 82 gamepad", "up 85 gamepad", "up 97 gamepad"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        keys.clear();
        s.act();
        frame();
        // Sorted as text, so each expected list must be in text order too.
        std::sort(keys.begin(), keys.end());  // the order of several releases is SDL's
        EXPECT_EQ(keys, s.keys);
    }
    EXPECT_EQ(backend.gamepadCount(), 0u);
}

TEST_F(SdlGamepadTest, AnAndroidBackKeyNobodyTakesLeavesTheApp) {
    pushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    frame();
    EXPECT_FALSE(backend.quitRequested()) << "the game took it";
    // From here the listener still records keys but no longer takes them.
    claim = false;
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    EXPECT_FALSE(backend.quitRequested()) << "Escape is no back key of the platform";
    pushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    frame();
    EXPECT_TRUE(backend.quitRequested());
}

}  // namespace
}  // namespace tb::testing
