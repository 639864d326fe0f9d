// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/title_screen.h"

#include "menus/scene_carousel.h"
#include "menus/title_girl.h"
#include "shell/shell.h"

namespace tb {

namespace {

constexpr double kIntroTextSize = 30;
constexpr double kIntroWrapWidth = 512;
const Color kIntroTextColour = Color::rgb255(64, 64, 64);

constexpr double kPlayLogoWidth = 700, kPlayLogoHeight = 300;
constexpr double kPlayLogoHeightDivisor = 1.45;
// The word's opaque box in that picture, from its centre (measured from the art).
constexpr double kWordLeft = -187, kWordRight = 183, kWordTop = -35, kWordBottom = 53;
constexpr double kOptionsWidth = 145, kOptionsHeight = 76;
constexpr double kOffScreenRight = 400;  // right of the content width

constexpr double kSecondHalfDelayMs = 900;
constexpr double kControlsDelayMs = 600;
constexpr double kGirlDelayMs = 300;
constexpr double kSlideMs = 700;
constexpr double kPlayOutMs = 400;
constexpr double kCarouselUnloadDelayMs = 300;
constexpr double kCarouselAwayX = 1000;

}  // namespace

Bounds titleWordBounds(const ScreenMetrics& screen) {
    const double y = kContentHeight / kPlayLogoHeightDivisor;
    return {screen.halfW + kWordLeft, y + kWordTop, screen.halfW + kWordRight, y + kWordBottom};
}

void TitleScreen::loadMainImages() {
    const ScreenMetrics& s = app_.screen;
    backButton = newImage(app_.asset("Images/UI/selectScreenBackButton.png"), 52, 52);
    backButton->name = "back";
    backButton->x = s.safeLeftX + 27;
    backButton->y = s.safeTopY + 22;
    backButton->alpha = 0;
    backButton->setTouchListener([this](const TouchEvent& e) { return buttonTouched(MenuInput::touch(e)); });
    app_.platform.stage->insert(backButton);

    speechBubble = newImage(app_.asset("Images/UI/speechBubble.png"), 228, 156);
    speechBubble->name = "speechBubble";
    speechBubble->x = s.halfW;
    speechBubble->y = s.halfH;
    speechBubble->alpha = 0;
    app_.platform.stage->insert(speechBubble);

    const TextStyle style{app_.state.textFont, kIntroTextSize, kIntroTextColour, kIntroWrapWidth, TextAlign::center};
    Obj* lines[] = {&line1, &line2, &line3};
    for (int i = 0; i < 3; ++i) {
        *lines[i] = newText("", style);
        (*lines[i])->name = "line" + std::to_string(i + 1);
        (*lines[i])->alpha = 0;
        app_.layers.instructionsGroup->insert(*lines[i]);
    }
}

bool TitleScreen::isTVDevice() const { return app_.myData.isFireTV || app_.version.appStore == "Ouya"; }

Obj TitleScreen::newTitleControl(const std::string& path, double w, double h, const std::string& name) {
    Obj o = newImage(app_.asset(path), w, h);
    o->name = name;
    o->alpha = 0;
    o->setTouchListener([this](const TouchEvent& e) { return buttonTouched(MenuInput::touch(e)); });
    app_.platform.stage->insert(o);
    return o;
}

void TitleScreen::loadMenu() {
    const ScreenMetrics& s = app_.screen;
    removeMenu();
    playButton = newTitleControl("Images/UI/gameLogoTouch.png", kPlayLogoWidth, kPlayLogoHeight, "play");
    playButton->x = s.halfW;
    playButton->y = kContentHeight / kPlayLogoHeightDivisor;

    forParentsButtonX = s.safeRightX - 65;
    forParentsButton = newTitleControl("Images/UI/settingsButton.png", kOptionsWidth, kOptionsHeight, "openParentsMenu");
    forParentsButton->x = kContentWidth + kOffScreenRight;
    forParentsButton->y = s.safeTopY + 24;

    if (seams.loadParentsMenu) seams.loadParentsMenu();
}

void TitleScreen::removeMenu() {
    for (Obj* o : {&playButton, &forParentsButton}) {
        if (!*o) continue;
        (*o)->clearTouchListener();
        (*o)->destroy();
        *o = nullptr;
    }
}

void TitleScreen::title() {
    app_.shell->removeLogo();
    app_.screens.show(Screen::title);
    app_.platform.timers.after(kSecondHalfDelayMs, [this] { titleAnimation2(); });
}

void TitleScreen::titleAnimation2() {
    Platform& p = app_.platform;
    if (app_.carousel) app_.carousel->removeScrollMenu();
    if (!isTVDevice()) {
        if (seams.slideInPromo) seams.slideInPromo();
        if (forParentsButton)
            p.tweens.to(forParentsButton, {.x = forParentsButtonX, .alpha = 1}, kSlideMs, Easing::outExpo);
    }
    if (!app_.saved.has("showRateUpfront")) app_.saved.setFlag("showRateUpfront", true);

    if (seams.rateUpfrontDue && seams.rateUpfrontDue()) {
        // The prompt takes over; closing it calls title again.
        if (seams.openRateUpfront) p.timers.after(500, [this] { seams.openRateUpfront(); });
    } else {
        p.timers.after(kControlsDelayMs, [this] {
            app_.shell->makeButtonsActive();
            playTitleVoice();
        });
        p.timers.after(kGirlDelayMs, [this] {
            if (app_.girl) app_.girl->startCharAnim(app_.screen.halfW);
            // She stands behind the logo, her face above its word.
            for (const Obj& o : {playButton, forParentsButton})
                if (o) o->toFront();
        });
    }
    app_.state.appStart = false;
    if (playButton) p.tweens.to(playButton, {.alpha = 1}, kSlideMs, Easing::outExpo);
}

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

bool TitleScreen::buttonTouched(const MenuInput& event) {
    if (!event.isStart() || !app_.screens.inputActive()) return false;
    if (backButton) backButton->toFront();
    const std::string& name = event.targetName;
    const ScreenFlow& screens = app_.screens;  // read afresh: a control may change the screen
    const bool amazonHandlesBack = app_.version.appStore == "Amazon" && !app_.myData.isFireTV;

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

    if (name == "back" || (backKey && (screens.is(Screen::select) || screens.is(Screen::parentsMenu)))) {
        backTouched();
        // Only the "Amazon" store (off Fire TV) reports the back control and
        // the back keys as handled.
        return amazonHandlesBack;
    }
    return false;
}

void TitleScreen::play() {
    Platform& p = app_.platform;
    SharedState& st = app_.state;
    if (forParentsButton)
        p.tweens.to(forParentsButton, {.x = kContentWidth + kOffScreenRight, .alpha = 0}, kPlayOutMs, Easing::outExpo);
    if (playButton)
        p.tweens.to(playButton, {.alpha = 0}, kPlayOutMs, Easing::outExpo, [this] {
            if (app_.carousel) app_.carousel->selectAnimation1();
        });
    if (app_.girl) app_.girl->removeCharAnim("down");
    if (seams.slideOutPromo) seams.slideOutPromo();
    app_.screens.show(Screen::select, Input::held);
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
    if (app_.carousel) app_.carousel->loadScrollMenu();
    st.itemIndex = 0;
}

void TitleScreen::optionsTouched() {
    app_.shell->logAnalyticEvent("Touched options");
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::outsideClick, 0);
    app_.state.nextScene = GateTarget::parentsMenu;
    if (seams.openParentalGate) seams.openParentalGate();
}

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

void TitleScreen::returnToTitle() {
    Platform& p = app_.platform;
    SharedState& st = app_.state;
    loadMenu();
    st.itemIndex = 0;
    if (SceneCarousel* carousel = app_.carousel) {
        carousel->menuUnload = true;
        p.timers.after(kCarouselUnloadDelayMs, [carousel] {
            carousel->unload();
            carousel->menuUnload = false;
        });
        if (carousel->ribbonFront) carousel->ribbonFront->isVisible = false;
        Obj container = app_.layers.mainContainer;
        const Bounds b = container->contentBounds();
        const double width = b.xMax > b.xMin ? b.xMax - b.xMin : 0;
        // Its left edge goes to its own width + 1000.
        const double leftEdge = b.xMax > b.xMin ? b.xMin : container->x;
        p.tweens.to(container, {.x = container->x + (width + kCarouselAwayX - leftEdge)}, kSlideMs, Easing::outExpo);
    }
    if (backButton) p.tweens.to(backButton, {.alpha = 0}, kSlideMs, Easing::outExpo);
    app_.screens.holdInput();
    title();
}

void TitleScreen::goToScene(GateTarget target) {
    auto it = seams.gateTargets.find(target);
    if (it == seams.gateTargets.end() || !it->second) {
        app_.print(std::string("Nothing to open for \"") + gateTargetName(target) + "\" yet");
        return;
    }
    it->second();
}

}  // namespace tb
