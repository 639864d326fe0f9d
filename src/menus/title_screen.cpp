// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/title_screen.h"

#include "menus/scene_carousel.h"
#include "menus/title_girl.h"

namespace tb {

namespace {

// Runs the title's controls and decides what each touch or key on the menu screens does. loadMenu
// builds the controls transparent, title switches the screen, and titleAnimation2 follows on a
// timer to bring in the controls, the girl and the voice. Touches and keys all arrive in
// buttonTouched, which picks the action from the control's name and the current screen; play leads
// on to the carousel and returnToTitle comes back by way of loadMenu and title. Work that belongs
// to other screens goes out through the functions in seams.
constexpr double kPlayLogoWidth = 700, kPlayLogoHeight = 300;
constexpr double kPlayLogoHeightDivisor = 1.45;
// The word's opaque box in that picture, from its centre (measured from the art).
constexpr double kWordLeft = -187, kWordRight = 183, kWordTop = -35, kWordBottom = 53;
constexpr double kOptionsWidth = 145, kOptionsHeight = 76;
constexpr double kOffScreenRight = 400;  // right of the content width

// The girl and control delays start when titleAnimation2 runs, so after title() the girl comes at
// 900 + 300 = 1200 ms and the buttons go live at 900 + 600 = 1500 ms.
constexpr double kSecondHalfDelayMs = 900;
constexpr double kControlsDelayMs = 600;
constexpr double kGirlDelayMs = 300;
constexpr double kSlideMs = 700;
constexpr double kPlayOutMs = 400;
constexpr double kLogoBackMs = 900, kOptionsBackMs = 1100;

}  // namespace

// Uses the same centre as loadMenu gives the play logo, so a change to the logo's place there must
// be made here too. The box is 183 + 187 = 370 wide and 53 + 35 = 88 high.
Bounds titleWordBounds(const ScreenMetrics& screen) {
    const double y = kContentHeight / kPlayLogoHeightDivisor;
    return {screen.halfW + kWordLeft, y + kWordTop, screen.halfW + kWordRight, y + kWordBottom};
}

// The back button is not part of loadMenu and removeMenu, so it outlives every rebuild of the
// title's controls. Its name is what buttonTouched matches.
void TitleScreen::loadMainImages() {
    const ScreenMetrics& s = app_.screen;
    backButton = newImage(app_.asset("Images/UI/selectScreenBackButton.png"), 52, 52);
    backButton->name = "back";
    backButton->x = s.safeLeftX + 27;
    backButton->y = s.safeTopY + 22;
    backButton->alpha = 0;
    backButton->setTouchListener([this](const TouchEvent& e) { return buttonTouched(MenuInput::touch(e)); });
    app_.platform.stage->insert(backButton);
}

// The caller sets the position. The name matters more than it looks: buttonTouched chooses the
// action by it.
Obj TitleScreen::newTitleControl(const std::string& path, double w, double h, const std::string& name) {
    Obj o = newImage(app_.asset(path), w, h);
    o->name = name;
    o->alpha = 0;
    o->setTouchListener([this](const TouchEvent& e) { return buttonTouched(MenuInput::touch(e)); });
    app_.platform.stage->insert(o);
    return o;
}

// Clears the previous controls first, so it can be called again on each return to the title
// without leaving doubles on the stage.
void TitleScreen::loadMenu() {
    const ScreenMetrics& s = app_.screen;
    removeMenu();
    playButton = newTitleControl("Images/UI/gameLogoTouch.png", kPlayLogoWidth, kPlayLogoHeight, "play");
    playButton->x = s.halfW;
    playButton->y = kContentHeight / kPlayLogoHeightDivisor;

    // The resting place is only remembered here; the button itself waits off screen until
    // titleAnimation2 or showControls slides it to this x.
    forParentsButtonX = s.safeRightX - 65;
    forParentsButton = newTitleControl("Images/UI/settingsButton.png", kOptionsWidth, kOptionsHeight, "openParentsMenu");
    forParentsButton->x = kContentWidth + kOffScreenRight;
    forParentsButton->y = s.safeTopY + 24;

    if (seams.loadParentsMenu) seams.loadParentsMenu();
}

// Emptying the handles matters as much as destroying the objects, since the other methods test
// them before starting a tween.
void TitleScreen::removeMenu() {
    for (Obj* o : {&playButton, &forParentsButton}) {
        if (!*o) continue;
        (*o)->clearTouchListener();
        (*o)->destroy();
        *o = nullptr;
    }
}

void TitleScreen::title() {
    if (seams.removeLogo) seams.removeLogo();
    app_.screens.show(Screen::title);
    app_.platform.timers.after(kSecondHalfDelayMs, [this] { titleAnimation2(); });
}

// The carousel is taken down here rather than in returnToTitle, which gives its slideAway the 900
// ms of title's timer first.
void TitleScreen::titleAnimation2() {
    Platform& p = app_.platform;
    carousel_.removeScrollMenu();
    // On a TV device the options button is never slid in from here and stays off screen.
    if (!app_.isTVDevice()) {
        if (seams.slideInPromo) seams.slideInPromo();
        if (forParentsButton)
            p.tweens.to(forParentsButton, {.x = forParentsButtonX, .alpha = 1}, kSlideMs, Easing::outExpo);
    }
    // Written only when the entry is missing, so a stored false is kept.
    if (!app_.saved.has("showRateUpfront")) app_.saved.setFlag("showRateUpfront", true);

    if (seams.rateUpfrontDue && seams.rateUpfrontDue()) {
        // The prompt takes over; closing it calls title again.
        if (seams.openRateUpfront) p.timers.after(500, [this] { seams.openRateUpfront(); });
    } else {
        // Touches are let in 600 ms into the logo's 700 ms fade, when it is all but fully visible.
        // On the prompt's branch neither this nor the girl is started.
        p.timers.after(kControlsDelayMs, [this] {
            app_.makeButtonsActive();
            playTitleVoice();
        });
        p.timers.after(kGirlDelayMs, [this] {
            girl_.startCharAnim(app_.screen.halfW);
            // She stands behind the logo, her face above its word.
            for (const Obj& o : {playButton, forParentsButton})
                if (o) o->toFront();
        });
    }
    app_.state.appStart = false;
    if (playButton) p.tweens.to(playButton, {.alpha = 1}, kSlideMs, Easing::outExpo);
}

// The first sound plays once, as titleCanPlay is cleared with it; later titles get the second.
// backTouched clears the flag too, so coming back from the carousel also brings the second.
void TitleScreen::playTitleVoice() {
    if (!app_.saved.flag("enableSounds")) return;
    SoundService& sound = app_.sound;
    if (app_.state.titleCanPlay) {
        sound.playReservedChannel(sound.named.titleSoundOne, channel::titleVoice, 0);
        app_.state.titleCanPlay = false;
    } else {
        sound.playReservedChannel(sound.named.titleSoundTwo, channel::titleVoice, 0);
    }
}

// The order of the tests decides: touches named for other screens first, then play, then back.
// Only the start of a press counts, and nothing does while input is held.
bool TitleScreen::buttonTouched(const MenuInput& event) {
    if (!event.isStart() || !app_.screens.inputActive()) return false;
    if (backButton) backButton->toFront();
    const std::string& name = event.targetName;
    const ScreenFlow& screens = app_.screens;  // read afresh: a control may change the screen
    const bool amazonHandlesBack = app_.version.appStore == "Amazon" && !app_.myData.isFireTV;

    // Reports the touch as handled even when no function is registered for the control.
    auto other = [&](const char* control) {
        auto it = seams.controls.find(control);
        if (it != seams.controls.end() && it->second) it->second(event);
        return true;
    };

    if (!event.isKey()) {
        if (name == "promo") return screens.is(Screen::title) ? other("promo") : false;
        if (name == "openParentsMenu") {
            if (screens.is(Screen::title)) optionsTouched();
            return screens.is(Screen::title);
        }
        if (name == "privacyPolicy") return other("privacyPolicy");
        if (name == "rateApp") return other("rateApp");
    }
    // Any key on the title starts play but the back keys, which a parent
    // presses to get out; on Fire TV anything that reaches the handler there does.
    const bool backKey = event.isKey() && (event.keyName == "buttonB" || event.keyName == "back");
    const bool playCase = name == "play" || (event.isKey() && !backKey) || app_.myData.isFireTV;
    if (screens.is(Screen::title) && playCase) {
        play();
        return true;
    }
    if (!event.isKey() && name == "rateExit") return other("rateExit");

    // On the title a back key off Fire TV matches neither play nor this test, so it falls through
    // and is reported as not handled.
    if (name == "back" || (backKey && (screens.is(Screen::select) || screens.is(Screen::parentsMenu)))) {
        backTouched();
        // Only the "Amazon" store (off Fire TV) reports the back control and
        // the back keys as handled.
        return amazonHandlesBack;
    }
    return false;
}

// The screen changes at once with its input held, and loadScrollMenu runs in this same call, so
// the carousel is loaded before the logo's 400 ms fade ends and starts selectAnimation1.
void TitleScreen::play() {
    Platform& p = app_.platform;
    SharedState& st = app_.state;
    if (forParentsButton)
        p.tweens.to(forParentsButton, {.x = kContentWidth + kOffScreenRight, .alpha = 0}, kPlayOutMs, Easing::outExpo);
    if (playButton)
        p.tweens.to(playButton, {.alpha = 0}, kPlayOutMs, Easing::outExpo, [this] {
            carousel_.selectAnimation1();
        });
    girl_.removeCharAnim("down");
    if (seams.slideOutPromo) seams.slideOutPromo();
    app_.screens.show(Screen::select, Input::held);
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
    carousel_.loadScrollMenu();
    st.itemIndex = 0;
}

void TitleScreen::optionsTouched() {
    app_.logAnalyticEvent("Touched options");
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::outsideClick, 0);
    // Must be set before the gate opens: the gate carries no target of its own and reads nextScene
    // when the right answer has been given.
    app_.state.nextScene = GateTarget::parentsMenu;
    if (seams.openParentalGate) seams.openParentalGate();
}

// On the options panel only the panel is closed; the title is rebuilt only when coming from the
// carousel.
void TitleScreen::backTouched() {
    SharedState& st = app_.state;
    st.titleCanPlay = false;
    if (app_.screens.is(Screen::select)) {
        st.showRateInline = false;
        returnToTitle();
    } else if (app_.screens.is(Screen::parentsMenu)) {
        if (seams.closeParentsMenu) seams.closeParentsMenu();
    }
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
}

// loadMenu replaces the logo and options button that play faded out with new transparent ones,
// which titleAnimation2 fades in later.
void TitleScreen::returnToTitle() {
    loadMenu();
    app_.state.itemIndex = 0;
    carousel_.slideAway();
    hideBackButton();
    app_.screens.holdInput();
    title();
}

// Without a back button nothing happens, and `shown` is not called either.
void TitleScreen::showBackButton(std::function<void()> shown, double delayMs) {
    if (!backButton) return;
    backButton->toFront();
    app_.platform.tweens.to(backButton, {.alpha = 1}, kSlideMs, Easing::outExpo, std::move(shown), delayMs);
}

void TitleScreen::hideBackButton() {
    if (backButton) app_.platform.tweens.to(backButton, {.alpha = 0}, kSlideMs, Easing::outExpo);
}

void TitleScreen::hideControls(double delayMs) {
    Platform& p = app_.platform;
    if (forParentsButton)
        p.tweens.to(forParentsButton, {.x = kContentWidth + kOffScreenRight, .alpha = 0}, kSlideMs, Easing::outExpo,
                    nullptr, delayMs);
    if (playButton) p.tweens.to(playButton, {.alpha = 0}, kSlideMs, Easing::outExpo, nullptr, delayMs);
}

void TitleScreen::showControls() {
    Platform& p = app_.platform;
    // The logo is back after 900 ms and the options button 200 ms later.
    if (playButton) p.tweens.to(playButton, {.alpha = 1}, kLogoBackMs, Easing::outExpo);
    if (forParentsButton)
        p.tweens.to(forParentsButton, {.x = forParentsButtonX, .alpha = 1}, kOptionsBackMs, Easing::outExpo);
}

// A target that is missing from the map and one registered with an empty function are treated
// alike: a message is printed and the screen stays as it is.
void TitleScreen::goToScene(GateTarget target) {
    auto it = seams.gateTargets.find(target);
    if (it == seams.gateTargets.end() || !it->second) {
        app_.print(std::string("Nothing to open for \"") + gateTargetName(target) + "\" yet");
        return;
    }
    it->second();
}

}  // namespace tb
