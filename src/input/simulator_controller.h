// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Keyboard keys standing in for a game controller's buttons on the desktop
// simulator: the raw key event's name is rewritten ("b" becomes "buttonB")
// before later key listeners see it, and a small label, hidden unless a
// developer shows it, names the mapped key while it is held.
#include <string>

#include "platform/display.h"
#include "platform/events.h"

namespace tb {

struct App;

class SimulatorController {
public:
    explicit SimulatorController(App& app) : app_(app) {}
    ~SimulatorController();
    SimulatorController(const SimulatorController&) = delete;
    SimulatorController& operator=(const SimulatorController&) = delete;

    // Builds the hidden overlay and enables the mapper.
    void load();
    void enable();
    void disable();
    void show();
    void hide();

    // The controller name of a keyboard key name, or the name itself.
    static std::string controllerNameFor(const std::string& keyName);

    const Obj& overlay() const { return overlay_; }
    const Obj& label() const { return label_; }

private:
    bool onKey(KeyEvent& key);
    App& app_;
    Obj overlay_, label_;
    ListenerId keyListener_ = 0;
};

}  // namespace tb
