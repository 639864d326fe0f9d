// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/shell.h"

#include <algorithm>
#include <chrono>

#include "menus/title_backdrop.h"
#include "menus/title_screen.h"
#include "play/play_scene.h"
#include "promo/promotion_kit.h"

namespace tb {

namespace {

constexpr double kLogoFadeMs = 1100;
constexpr double kStepGapMs = 10;
constexpr int kLastStep = 7;

}  // namespace

void Shell::init() {
    Platform& p = app_.platform;
    const ScreenMetrics& s = app_.screen;
    app_.state.appStart = true;

    backdrop_.loadSky();

    logoMain = newImage(app_.asset("Images/UI/companyLogo.png"), 472, 180);
    logoMain->name = "logoMain";
    logoMain->x = s.halfW;
    logoMain->y = s.halfH - 7;
    logoMain->alpha = 0;
    p.stage->insert(logoMain);

    app_.saved.load(app_.stickerDetailsOld);

    app_.sound.loadTitleMusic();
    app_.sound.startTitleMusic();

    p.tweens.to(logoMain, {.alpha = 1}, kLogoFadeMs, Easing::linear);

    // The promotion kit calls finishInit after its synchronisation, never
    // sooner than the logo's fade-in; a build without promotion waits the
    // fade-in alone.
    if (app_.state.promoEnabled) promotionKit_.init(app_.version.dovirAraID, [this] { finishInit(); }, kLogoFadeMs);
    else p.timers.after(kLogoFadeMs, [this] { finishInit(); });
}

void Shell::finishInit() {
    app_.state.showRateOnStart = 5;
    const int step = ++app_.state.initStep;
    const auto started = std::chrono::steady_clock::now();
    // A first screen that is a scene skips the title: the title's screens
    // are still made, but their pictures wait until they are shown.
    const bool straightIntoScene =
        app_.state.sceneSkip != 0 && app_.menuDetails.atPosition(app_.state.sceneSkip) != nullptr;
    app_.platform.holdBackPictures(straightIntoScene && step < kLastStep);
    runStep(step);
    app_.platform.holdBackPictures(false);
    stepDurations_.emplace_back(
        step, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    if (app_.state.initStep < kLastStep) app_.platform.timers.after(kStepGapMs, [this] { finishInit(); });
}

void Shell::runStep(int step) {
    auto run = [](const std::function<void()>& work) {
        if (work) work();
    };
    switch (step) {
        case 1:
            run(updatePromo);
            break;
        case 2:
            app_.platform.audio.reserveChannels(kReservableChannels);
            break;
        case 3:
            app_.sound.loadSounds();
            break;
        case 4:
            title_.loadMainImages();
            play_.loadIntroImages();
            break;
        case 5:
            title_.loadMenu();
            run(initParentalGate);
            break;
        case 6:
            backdrop_.bgAnimationStart();
            break;
        case 7:
            app_.screens.show(Screen::title);
            run(countOpening);
            app_.saved.save();
            app_.platform.tweens.to(logoMain, {.alpha = 0}, kLogoFadeMs, Easing::inExpo, [this] {
                if (app_.state.sceneSkip == 0) title_.title();
                else onSceneSkip();
            });
            break;
        default:
            break;
    }
}

void Shell::onSceneSkip() {
    const SceneRecord* scene = app_.menuDetails.atPosition(app_.state.sceneSkip);
    if (!scene) {
        app_.print("There is no scene " + std::to_string(app_.state.sceneSkip) + " to open; showing the title");
        app_.state.sceneSkip = 0;
        title_.title();
        return;
    }
    removeLogo();  // as the title does: nothing shows it again
    play_.openScene(*scene);
}

void Shell::removeLogo() {
    if (logoMain) logoMain->destroy();
    logoMain = nullptr;
}

}  // namespace tb
