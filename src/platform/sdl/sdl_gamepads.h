// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Game controllers SDL knows, opened as they are plugged in and closed as
// they go: buttons, the d-pad and the left stick become raw key events with
// the controller's Android key codes (platform/gamepad.h).
#include <map>

#include <SDL.h>

#include "platform/gamepad.h"

namespace tb {

class Events;

class SdlGamepads {
public:
    SdlGamepads();  // opens the controllers already plugged in
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles a controller event; false for any other event.
    bool handle(const SDL_Event& e, Events& events);
    size_t openCount() const { return pads_.size(); }

    // The pad button of an SDL controller button, if it has one.
    static std::optional<PadButton> padButtonFor(Uint8 button);

private:
    struct Pad {
        SDL_GameController* controller;
        StickAsDpad stick;
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id, Events* events);
    std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace tb
