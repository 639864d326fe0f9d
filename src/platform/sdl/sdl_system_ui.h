// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Native message boxes and the system's URL opener. A message box blocks
// until it is answered; the answer is handed to the platform in the next
// input pump, so the game sees it on its own frame like any other input.
#include <optional>

#include <SDL.h>

#include "platform/alerts.h"
#include "platform/diagnostics.h"

namespace tb {

class SdlSystemUi : public SystemUi {
public:
    void setWindow(SDL_Window* window) { window_ = window; }
    void setDiagnostics(const Diagnostics& diagnostics) { log_ = ModuleDiagnostics(diagnostics, "ui: "); }
    void showAlert(const Alert& alert) override;
    void openURL(const std::string& url) override;
    // How the box shown since the last call closed: the button chosen
    // (1-based), or 0 without one; nothing when none has closed.
    std::optional<int> takeAnswer();

private:
    SDL_Window* window_ = nullptr;
    std::optional<int> answer_;
    ModuleDiagnostics log_;
};

}  // namespace tb
