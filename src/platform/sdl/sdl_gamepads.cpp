// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_gamepads.h"

#include "platform/events.h"

namespace tb {

namespace {

// Turns SDL controller events into pad button changes and delivers them to Events. Each opened
// controller is kept in one map under its SDL instance id, together with its own stick state,
// until it is removed or the object is destroyed. Button events are translated and delivered
// directly, while left stick motion first passes through that stick state, which gives back the
// presses and releases to deliver.
constexpr double kAxisRange = 32767;

void deliver(Events& events, const std::vector<std::pair<PadButton, bool>>& changes) {
    for (const auto& [button, down] : changes) deliverPadButton(events, button, down);
}

}  // namespace

SdlGamepads::SdlGamepads() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

SdlGamepads::~SdlGamepads() {
    // Only closes the controllers: there is no Events here to deliver releases to, unlike in
    // close().
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

std::optional<PadButton> SdlGamepads::padButtonFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::right;
        case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
        // Buttons without a counterpart, such as the shoulders, give nothing, and handle() then
        // delivers no event for them.
        default: return std::nullopt;
    }
}

void SdlGamepads::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The device index serves only to open the controller; later events carry the instance id, so
    // that is the map's key.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.count(id)) {
        // SDL counts opens of the same controller, so this close gives back only the extra one and
        // the stored pointer stays valid.
        SDL_GameControllerClose(controller);  // already open: the added event of a pad opened at start
        return;
    }
    pads_.emplace(id, Pad{controller, {}});
}

// A pad pulled out while the stick leaned somewhere releases that direction,
// so no key stays held.
void SdlGamepads::close(SDL_JoystickID id, Events* events) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // Must come before the erase, since the stick state that knows what is held lives in the map
    // entry.
    if (events) deliver(*events, it->second.stick.releaseAll());
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
}

bool SdlGamepads::handle(const SDL_Event& e, Events& events) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added event SDL puts a device index in which; for the other controller events
            // it is the instance id.
            open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(e.cdevice.which, &events);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Events of a controller that is not open are still reported as handled, but deliver
            // nothing.
            if (!pads_.count(e.cbutton.which)) return true;
            if (auto button = padButtonFor(e.cbutton.button))
                deliverPadButton(events, *button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            if (it == pads_.end()) return true;
            // Scales to about -1 to 1: 16384 gives 0.5, and the lowest value, -32768, falls just
            // below -1.
            const double value = e.caxis.value / kAxisRange;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) deliver(events, it->second.stick.moveX(value));
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) deliver(events, it->second.stick.moveY(value));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tb
