// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_system_ui.h"

#include <vector>

namespace tb {

void SdlSystemUi::showAlert(const Alert& alert) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < alert.buttons.size(); ++i)
        buttons.push_back({0, static_cast<int>(i + 1), alert.buttons[i].c_str()});
    if (!buttons.empty()) buttons.front().flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape closes a box only through a button of its own: a lone OK is it.
    if (buttons.size() == 1) buttons.front().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 window_,
                                 alert.title.c_str(),
                                 alert.message.c_str(),
                                 static_cast<int>(buttons.size()),
                                 buttons.data(),
                                 nullptr};
    int chosen = -1;
    // Said on standard error instead, so a parent at a terminal still reads it.
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        log_.print(std::string("Cannot show an alert (") + SDL_GetError() + "): " + alert.title + ": " + alert.message);
    // However the box went (a button, Escape, its close button, never shown)
    // the alert is over; 0 when no button was chosen.
    answer_ = chosen >= 1 ? chosen : 0;
}

void SdlSystemUi::openURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) log_.print("Cannot open " + url + ": " + SDL_GetError());
}

// Clears the answer as it hands it over, so one choice is reported once.
std::optional<int> SdlSystemUi::takeAnswer() {
    auto out = answer_;
    answer_.reset();
    return out;
}

}  // namespace tb
