// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Start-up after the bring-up (shell/bring_up.h): the timed sequence while
// the maker's logo fades in and out over the title backdrop, ending on the
// title screen or, with sceneSkip, directly in a play scene.
#include <functional>
#include <string>

#include "core/app.h"

namespace tb {

class TitleScreen;
class TitleBackdrop;
class PlayScene;
class PromotionKit;

class Shell {
public:
    Shell(App& app, TitleScreen& title, TitleBackdrop& backdrop, PlayScene& play, PromotionKit& promotionKit)
        : app_(app), title_(title), backdrop_(backdrop), play_(play), promotionKit_(promotionKit) {}

    // First stage of start-up: backdrop, logo, saved records, title music.
    void init();
    // Runs the next of the seven start-up steps.
    void finishInit();
    // Opens the scene named by sceneSkip instead of the title.
    void onSceneSkip();

    void removeLogo();

    // Start-up steps run so far and when each ran, for the start-up benchmark.
    const std::vector<std::pair<int, double>>& stepDurations() const { return stepDurations_; }

    Obj logoMain;

    // Work of the start-up steps that other subsystems provide; each is
    // empty until its subsystem exists.
    std::function<void()> updatePromo, initParentalGate, countOpening;

private:
    void runStep(int step);
    App& app_;
    TitleScreen& title_;
    TitleBackdrop& backdrop_;
    PlayScene& play_;
    PromotionKit& promotionKit_;
    std::vector<std::pair<int, double>> stepDurations_;
};

}  // namespace tb
