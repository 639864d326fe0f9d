// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The title screen and the screen flow of the menu side: the play logo, the
// options button, the back button, the one handler of every menu control
// (buttonTouched) and the dispatcher of the parental gate's targets
// (goToScene). Also the carousel's and the options panel's back button, built
// once at start-up.
#include <functional>
#include <map>
#include <string>

#include "core/app.h"
#include "core/verbs.h"
#include "menus/menu_input.h"
#include "platform/timers.h"

namespace tb {

class SceneCarousel;

// Where the parts of the menu side that are built elsewhere join in. Each is
// empty until its part exists; an empty one does nothing.
// The box the title's word covers (above the PLAY plate of the same
// picture), in content units.
Bounds titleWordBounds(const ScreenMetrics& screen);

struct MenuSeams {
    std::function<void()> removeLogo;        // the maker's logo, once the title shows
    std::function<void()> openParentalGate;  // shows the gate for nextScene
    std::function<void()> loadParentsMenu;   // builds the options panel, hidden
    std::function<void()> closeParentsMenu;
    std::function<void()> slideInPromo, slideOutPromo;
    // The rate prompt of the first title of a run: whether it is due, and
    // building and opening it.
    std::function<bool()> rateUpfrontDue;
    std::function<void()> openRateUpfront;
    // Touches of controls that other screens own, by control name
    // ("promo", "privacyPolicy", "rateApp", "rateExit").
    std::map<std::string, std::function<void(const MenuInput&)>> controls;
    // What the gate runs on the right answer, by nextScene.
    std::map<GateTarget, std::function<void()>> gateTargets;
};

class TitleScreen final : public GateTargets {
public:
    TitleScreen(App& app, SceneCarousel& carousel, IntroCharacter& girl) : app_(app), carousel_(carousel), girl_(girl) {}

    // Builds the back button, transparent. Once, at start-up.
    void loadMainImages();
    // Builds the play logo and the options button (transparent, the button
    // off screen) and the options panel.
    void loadMenu();
    // Destroys the play logo and the options button.
    void removeMenu();
    // Shows the title: removes the maker's logo, gives the title the input and
    // 900 ms later runs titleAnimation2.
    void title();
    void titleAnimation2();
    // Handler of every menu control and of keys on the menu screens; true when
    // the event counts as handled.
    bool buttonTouched(const MenuInput& event);
    // Runs the gate's target once the parental gate has been passed.
    void goToScene(GateTarget target) override;
    // From the carousel back to the title.
    void returnToTitle();
    // The back button comes to the front and fades in, `delayMs` from now,
    // calling `shown` when in; it fades out.
    void showBackButton(std::function<void()> shown = nullptr, double delayMs = 0);
    void hideBackButton();
    // The play logo and the options button give way to the options panel,
    // `delayMs` from now, and come back when it closes.
    void hideControls(double delayMs);
    void showControls();

    MenuSeams seams;

    Obj backButton;
    Obj playButton;       // the play logo, "play"
    Obj forParentsButton; // the options button, "openParentsMenu"
    double forParentsButtonX = 0;

private:
    void play();
    void optionsTouched();
    void backTouched();
    void playTitleVoice();
    Obj newTitleControl(const std::string& path, double w, double h, const std::string& name);
    App& app_;
    SceneCarousel& carousel_;
    IntroCharacter& girl_;
};

}  // namespace tb
