// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend on SDL's dummy video driver: the mouse and fingers
// become touches in content units, keys become raw key events.
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

struct SdlBackendTest : ::testing::Test {
    static void SetUpTestSuite() {
        // The hints must be set before a backend exists; each test builds its own after this has
        // run. A hint set this way yields to an environment variable of the same name, so
        // SDL_VIDEODRIVER can still choose another driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // Members are built in this order and destroyed in reverse: the platform takes the backend and
    // the directories' paths, so it has to come after them.
    TempDir documents, resources;
    SdlBackend backend{SdlBackend::Options{1280, 720, false, "test"}};
    Platform platform{backend, PlatformConfig{documents.path(), resources.path(), {}, 1}};
    std::vector<std::string> touches;
    std::vector<std::string> keys;

    void SetUp() override {
        platform.diagnostics.setEnabled(false);
        platform.touch.addGlobalListener([this](const TouchEvent& e) {
            touches.push_back(std::to_string(e.id) + " " + touchPhaseName(e.phase) + " " +
                              std::to_string(static_cast<int>(std::round(e.x))) + "," +
                              std::to_string(static_cast<int>(std::round(e.y))));
            return true;
        });
        platform.events.addKeyListener([this](const KeyEvent& e) {
            keys.push_back(e.phase + " " + e.keyName + (e.ctrl ? " ctrl" : ""));
            // As the game's Ctrl+Q does.
            if (e.ctrl && e.keyName == "q") platform.requestQuit();
            return true;
        });
    }
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    // A motion carries the buttons held during it: the left one unless told.
    void mouse(Uint32 type, int x, int y, bool leftHeld = true) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void window(SDL_WindowEventID event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
};

TEST_F(SdlBackendTest, TheMouseIsTouchOneInContentUnits) {
    EXPECT_EQ(platform.screen().pixelWidth, 1280);
    // The content is 512 * 1.875 = 960 px wide, which leaves a bar of 160 px on each side. So x is
    // (640 - 160) / 1.875 = 256, and pixel 0 below, inside the left bar, is -85.33: positions are
    // not clamped to the content.
    mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    mouse(SDL_MOUSEMOTION, 0, 0);
    mouse(SDL_MOUSEBUTTONUP, 0, 0);
    platform.runFrame(17);
    // 1280 x 720 letter-boxes the 512 x 384 content at 1.875 px a unit.
    EXPECT_EQ(touches, (std::vector<std::string>{"1 began 256,192", "1 moved -85,0", "1 ended -85,0"}));
}

TEST_F(SdlBackendTest, FingersTakeTheSmallestFreeIdsFromTwo) {
    // Finger 70 takes id 2 and 71 takes 3. Lifting 70 frees 2, so finger 72 gets 2 while 3 is
    // still down. At the right edge x is (1280 - 160) / 1.875 = 597.33.
    finger(SDL_FINGERDOWN, 70, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 71, 0.0f, 0.0f);
    finger(SDL_FINGERUP, 70, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 72, 1.0f, 1.0f);
    platform.runFrame(17);
    EXPECT_EQ(touches, (std::vector<std::string>{"2 began 256,192", "3 began -85,0", "2 ended 256,192",
                                                 "2 began 597,384"}));
}

// On the dummy driver SDL's own idea of the buttons is "none held", as after a
// release the window never saw.
TEST_F(SdlBackendTest, LiftsTheWindowNeverSawEndTheirTouchesAsCancelled) {
    struct Case {
        const char* what;
        std::function<void()> events;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the mouse moves with its button up",
         [&] {
             mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
             // A motion that reports no button ends the touch where it last was, not at the
             // motion's own position. The second one finds no touch and adds nothing.
             mouse(SDL_MOUSEMOTION, 0, 0, false);
             mouse(SDL_MOUSEMOTION, 10, 10, false);
         },
         {"1 began 256,192", "1 cancelled 256,192"}},
        {"the mouse leaves the window with its button up",
         [&] {
             mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
             window(SDL_WINDOWEVENT_LEAVE);
         },
         {"1 began 256,192", "1 cancelled 256,192"}},
        {"the window loses focus",
         [&] {
             mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
             finger(SDL_FINGERDOWN, 70, 0.0f, 0.0f);
             // Losing the focus cancels the mouse and the finger in order of id. The lifts that
             // arrive afterwards belong to no touch any more and must not end one twice.
             window(SDL_WINDOWEVENT_FOCUS_LOST);
             finger(SDL_FINGERUP, 70, 0.0f, 0.0f);
             mouse(SDL_MOUSEBUTTONUP, 0, 0);
         },
         {"1 began 256,192", "2 began -85,0", "1 cancelled 256,192", "2 cancelled -85,0"}},
        {"a finger is reported down again",
         [&] {
             finger(SDL_FINGERDOWN, 70, 0.5f, 0.5f);
             // A second down without a lift cancels the old touch where it was; that frees id 2,
             // and the same finger begins again under it.
             finger(SDL_FINGERDOWN, 70, 0.0f, 0.0f);
             finger(SDL_FINGERUP, 70, 0.0f, 0.0f);
         },
         {"2 began 256,192", "2 cancelled 256,192", "2 began -85,0", "2 ended -85,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        touches.clear();
        c.events();
        platform.runFrame(17);
        EXPECT_EQ(touches, c.expected);
        // The cases share one platform, so a touch left down would spill into the next case and
        // spoil its expected list.
        EXPECT_EQ(platform.touch.activeTouches(), 0u);
    }
}

TEST_F(SdlBackendTest, KeysArriveByNameAndF11StaysWithTheWindow) {
    auto key = [&](Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        // Just the keycode is filled in, so the names must come from it and not from a scancode.
        e.key.keysym.sym = sym;
        push(e);
    };
    key(SDL_KEYDOWN, SDLK_LEFT);
    key(SDL_KEYUP, SDLK_LEFT);
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYDOWN, SDLK_F11);
    platform.runFrame(17);
    EXPECT_EQ(keys, (std::vector<std::string>{"down left", "up left", "down enter"}));
}

// A request to end the program made in a step ends the window's loop.
TEST_F(SdlBackendTest, CtrlArrivesWithItsKeyAndAQuitRequestEndsTheLoop) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_q;
    push(e);
    e.key.keysym.mod = KMOD_LCTRL;
    push(e);
    // A clock of its own that closes the window after 10 s, should the
    // request not end the loop.
    double now = 0;
    int frames = 0;
    backend.setLoopClock({[&] { return now; },
                          [&](double ms) {
                              now = ms;
                              SDL_Event quit{};
                              quit.type = SDL_QUIT;
                              if (++frames == 600) push(quit);
                          }});
    backend.run(platform);
    EXPECT_EQ(keys, (std::vector<std::string>{"down q", "down q ctrl"}));
    EXPECT_TRUE(platform.quitRequested());
    EXPECT_LT(frames, 5) << "the loop ended on the request";
}

TEST_F(SdlBackendTest, TheWheelArrivesAsTurnedWithShiftAndNotFromFingers) {
    std::vector<WheelEvent> wheels;
    platform.events.addWheelListener([&](const WheelEvent& e) { wheels.push_back(e); });
    auto wheel = [&](float x, float y, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        // The event's whole-number x and y stay 0, so a turn of 1.5 can come only from the precise
        // fields.
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        push(e);
    };
    wheel(0, 1.5f, SDL_MOUSEWHEEL_NORMAL);
    wheel(2, 0, SDL_MOUSEWHEEL_FLIPPED);            // "natural" scrolling: turned back
    wheel(0, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);  // made up from a touch
    platform.runFrame(17);
    // A wheel event carries no modifiers; shift is part of SDL's global state. The earlier turns
    // are run through a frame first, so they are handled while shift is still up.
    SDL_SetModState(KMOD_LSHIFT);
    wheel(0, -1, SDL_MOUSEWHEEL_NORMAL);
    platform.runFrame(34);
    // The modifier state outlives the test, so it is cleared before the assertion below can leave
    // the function early.
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ(wheels.size(), 3u);
    EXPECT_EQ(wheels[0].dy, 1.5);
    EXPECT_FALSE(wheels[0].shift);
    EXPECT_EQ(wheels[1].dx, -2);
    EXPECT_EQ(wheels[2].dy, -1);
    EXPECT_TRUE(wheels[2].shift);
}

TEST_F(SdlBackendTest, CaptureIsAPictureOfTheWindowSize) {
    Obj r = newRect(512, 384, {1, 0, 0, 1});
    r->x = 256;
    r->y = 192;
    platform.stage->insert(r);
    auto picture = platform.captureScreen();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1280);
    EXPECT_EQ(picture->height, 720);
    // Four bytes a pixel, red first, rows packed: pixel 640,360 starts at byte (360 * 1280 + 640)
    // * 4 = 1845760.
    const uint8_t* centre = &picture->pixels()[(360 * 1280 + 640) * 4];
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 40);
}

// A picture is read and decoded from the moment its object is made, during
// loading, and shows in the first frame that draws it. A documents picture,
// which may be replaced or removed, is read at once: that frame needs its
// file no more.
TEST_F(SdlBackendTest, APictureIsReadyFromTheMomentItsObjectIsMade) {
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(red, resources.file("red.png").c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(red, documents.file("red.png").c_str()), 0);
    SDL_FreeSurface(red);
    for (const std::string& path : {std::string("red.png"), documentsPicturePath("red.png")}) {
        SCOPED_TRACE(path);
        Obj image = newImage(path, 100, 100);
        // The file goes before a frame has drawn it, so a red centre shows that its pixels were
        // read when newImage ran.
        if (isDocumentsPicturePath(path)) std::filesystem::remove(documents.file("red.png"));
        image->x = 256;
        image->y = 192;
        platform.stage->insert(image);
        auto picture = platform.captureScreen();
        ASSERT_TRUE(picture);
        const uint8_t* centre = &picture->pixels()[(360 * 1280 + 640) * 4];
        EXPECT_GT(centre[0], 200);
        EXPECT_LT(centre[1], 40);
        // Left on the stage, the first pass's red image would hide a second one that failed to
        // show.
        image->destroy();
    }
}

// The window draws masks with its own renderer (accelerated where there is
// one; run with SDL_VIDEODRIVER=x11 under Xvfb to try it); the picture must
// match what screenshots show.
TEST_F(SdlBackendTest, CaptureShowsAMaskedObjectOnlyWhereItsMaskLetsItThrough) {
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = static_cast<uint8_t*>(mask->pixels) + y * mask->pitch + x * 4;
            // The left 16 columns are white and the rest black, all of them opaque, so it is the
            // mask's brightness and not its alpha that hides.
            p[0] = p[1] = p[2] = x < 16 ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(mask, resources.file("halfMask.png").c_str()), 0);
    SDL_FreeSurface(mask);
    Obj r = newRect(200, 200, {1, 0, 0, 1});
    r->x = 256;
    r->y = 192;
    r->rotation = 90;  // the mask turns with it: its shown half is now the top
    r->mask = Mask{"halfMask.png", 200, 200};
    platform.stage->insert(r);
    auto picture = platform.captureScreen();
    ASSERT_TRUE(picture);
    auto red = [&](double x, double y) {
        const int px = static_cast<int>(platform.screen().originX + x * platform.screen().contentScale);
        const int py = static_cast<int>(platform.screen().originY + y * platform.screen().contentScale);
        const uint8_t* p = &picture->pixels()[(static_cast<size_t>(py) * picture->width + px) * 4];
        return p[0] > 200 && p[1] < 40;
    };
    // The square reaches 100 units from 256,192: y 142 is in its top half, 242 in the hidden
    // bottom half, and x 400 is 144 to the right, past the mask.
    EXPECT_TRUE(red(256, 142));
    EXPECT_FALSE(red(256, 242));
    EXPECT_FALSE(red(400, 192)) << "outside the mask";
}

}  // namespace
}  // namespace tb::testing

namespace tb::testing {
namespace {

// A capture stays in the renderer's texture: shown again as a snapshot, it
// must look as its pixels read back and uploaded would.
TEST_F(SdlBackendTest, ACaptureShownAgainLooksAsItsReadBackPixels) {
    Obj r = newRect(300, 200, {1, 0.5, 0, 1});
    r->x = 300;
    r->y = 200;
    r->rotation = 20;
    platform.stage->insert(r);
    Obj dot = newCircle(40, {0, 0.4, 1, 0.6});
    dot->x = 420;
    dot->y = 260;
    platform.stage->insert(dot);
    const auto held = platform.captureScreen();
    ASSERT_TRUE(held && held->held) << "kept in the renderer";
    EXPECT_TRUE(held->rgba.empty()) << "not read back unasked";
    // A second picture of the same size is given the bytes alone, so showing it needs an upload
    // while held can be drawn from its texture.
    auto copied = Picture::make(held->width, held->height);
    copied->rgba = held->pixels();

    // Shown smaller and faded, so its filtering and blending both count.
    r->detach();
    dot->detach();
    Obj snapshot;
    auto shown = [&](const std::shared_ptr<Picture>& picture) {
        // Were the previous snapshot still there, the second capture would show both faded
        // pictures over each other and could not match the first.
        if (snapshot) snapshot->detach();
        snapshot = newSnapshot(picture, platform.screen().visibleWidth * 0.7, platform.screen().visibleHeight * 0.7);
        snapshot->x = 400;
        snapshot->y = 300;
        snapshot->alpha = 0.8;
        platform.stage->insert(snapshot);
        return platform.captureScreen()->pixels();
    };
    const std::vector<uint8_t> fromTexture = shown(held), fromPixels = shown(copied);
    EXPECT_EQ(fromTexture, fromPixels);
    const auto lit = std::count_if(fromTexture.begin(), fromTexture.end(), [](uint8_t v) { return v > 100; });
    EXPECT_GT(lit, 10000) << "the snapshot shows something";
}

}  // namespace
}  // namespace tb::testing
