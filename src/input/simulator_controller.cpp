// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/simulator_controller.h"

#include <map>

#include "core/app.h"

namespace tb {

namespace {

// Renames keyboard key events in place to controller button names, so that listeners called after
// this one see the new name. load() builds the overlay, hidden, and then attaches the key
// listener. After that enable() and disable() switch only the listener, while show() and hide()
// switch only the overlay's visibility. The label follows mapped keys even while the overlay is
// hidden.
constexpr double kOverlayX = 160;
constexpr double kOverlayAboveBottom = 50;
constexpr double kBoxWidth = 280, kBoxHeight = 50, kCornerRadius = 12;
constexpr double kBorderWidth = 5;
constexpr double kLabelSize = 24;
constexpr const char* kSystemFont = "system";  // unknown to the pack: the first font stands in

const std::map<std::string, std::string>& controllerNames() {
    static const std::map<std::string, std::string> names = {
        {"1", "up"},
        {"2", "down"},
        {"3", "left"},
        {"4", "right"},
        {"a", "buttonA"},
        {"b", "buttonB"},
        {"x", "buttonX"},
        {"y", "buttonY"},
        {"0", "buttonMode"},
        {"6", "leftShoulderButton1"},
        {"7", "leftShoulderButton2"},
        {"8", "rightShoulderButton1"},
        {"9", "rightShoulderButton2"},
        {"l", "leftJoyStickButton"},
        {"r", "rightJoyStickButton"},
        {"[", "buttonSelect"},
        {"]", "buttonStart"},
    };
    return names;
}

}  // namespace

SimulatorController::~SimulatorController() { disable(); }

// "b" gives "buttonB"; a name outside the map, such as "m", comes back unchanged.
std::string SimulatorController::controllerNameFor(const std::string& keyName) {
    auto it = controllerNames().find(keyName);
    return it == controllerNames().end() ? keyName : it->second;
}

void SimulatorController::load() {
    // A second call returns before enable(), so after disable() only enable() brings the mapping
    // back.
    if (overlay_) return;
    overlay_ = newGroup();
    overlay_->name = "simulatorController";
    overlay_->x = kOverlayX;
    overlay_->y = kContentHeight - kOverlayAboveBottom;
    overlay_->isVisible = false;
    // The white border drawn around the white box: a box larger by the
    // border's width, half of it outside the edge.
    Obj border = newRoundedRect(kBoxWidth + kBorderWidth, kBoxHeight + kBorderWidth, kCornerRadius + kBorderWidth / 2);
    Obj box = newRoundedRect(kBoxWidth, kBoxHeight, kCornerRadius);
    label_ = newText("", TextStyle{kSystemFont, kLabelSize, {0, 0, 0, 1}});
    label_->name = "simulatorControllerLabel";
    overlay_->insert(border);
    overlay_->insert(box);
    overlay_->insert(label_);
    app_.platform.stage->insert(overlay_);
    enable();
}

void SimulatorController::enable() {
    if (!keyListener_) keyListener_ = app_.platform.events.addKeyListener([this](KeyEvent& key) { return onKey(key); });
}

void SimulatorController::disable() {
    if (keyListener_) app_.platform.events.removeKeyListener(keyListener_);
    // Zero lets enable() attach again and makes a second disable() harmless.
    keyListener_ = 0;
}

void SimulatorController::show() {
    if (overlay_) overlay_->isVisible = true;
}

void SimulatorController::hide() {
    if (overlay_) overlay_->isVisible = false;
}

bool SimulatorController::onKey(KeyEvent& key) {
    auto it = controllerNames().find(key.keyName);
    if (it != controllerNames().end()) {
        key.keyName = it->second;
        // The label is null when enable() was called without load(). Any phase but "down" empties
        // the text.
        if (label_) label_->setText(key.phase == "down" ? key.keyName : "");
    }
    // Runs on every key, mapped or not, to keep the overlay above objects added since.
    if (overlay_) overlay_->toFront();
    return false;  // the others see the key with its new name
}

}  // namespace tb
