// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/options_panel.h"

#include "menus/title_girl.h"
#include "play/scene_pictures.h"
#include "shell/pictures_folder.h"
#include "menus/title_screen.h"
#include "promo/promotion_kit.h"
#include "shell/shell.h"

namespace tb {

namespace {

// Builds the parents' panel in its closed state, then moves the same objects in and out.
// loadParentsMenu creates the band, switches and buttons. openParentsMenu and closeParentsMenu
// tween them together with the title's controls, so the panel must be loaded before either runs.
// The band sits directly on the stage and fades in place, while the rest lives in parentsMenuGroup
// and slides. Each switch is a pair of pictures in one spot; a touch writes the saved flag and
// swaps their alpha. Links are granted on opening and ended on closing.
constexpr double kBandDrop = 25;  // the band's centre lies this far above the content centre
constexpr double kBandWidth = 900, kBandPictureHeight = 136, kBandHeight = 108;
constexpr double kClosedOffset = 200;   // right of the content width
constexpr double kOptionsAway = 400;    // where the options button goes, right of the content width
constexpr double kSwitchX = 130, kFirstSwitchUp = 32;
constexpr double kRateBelowPromo = 75;
// The narration switch and "Save pictures" stand this far below the band's
// centre (level with the rate button), this far either side of the centre.
constexpr double kLowerRowBelowBand = -kFirstSwitchUp + 2 * 32 + kRateBelowPromo, kLowerRowSide = 120;
constexpr double kOpenDelayMs = 400, kSlideMs = 700;
constexpr double kLogoBackMs = 900, kOptionsBackMs = 1100;

}  // namespace

// Inserting appends to parentsMenuGroup, so whatever is added this way slides and fades with the
// group and is destroyed by the next loadParentsMenu. The name matters for the switches, because
// menuToggleTouched tells them apart by it.
Obj OptionsPanel::addToPanel(const std::string& path, double w, double h, double x, double y, const std::string& name) {
    Obj o = newImage(app_.asset(path), w, h);
    o->name = name;
    o->x = x;
    o->y = y;
    app_.layers.parentsMenuGroup->insert(o);
    return o;
}

void OptionsPanel::addSwitch(Obj& on, Obj& off, const std::string& setting, const std::string& name, double y) {
    addSwitchAt(on, off, app_.saved.flag(setting), name, app_.screen.halfW + kSwitchX, y);
}

// Both pictures share one position and exactly one has alpha 1, which is how the state is shown.
// The names become name + "On" and name + "Off", and menuToggleTouched compares against those
// strings, so a new switch needs a matching pair of branches there.
void OptionsPanel::addSwitchAt(Obj& on, Obj& off, bool isOn, const std::string& name, double x, double y) {
    on = addToPanel("Images/UI/onButton.png", 77, 27, x, y, name + "On");
    off = addToPanel("Images/UI/offButton.png", 77, 27, x, y, name + "Off");
    on->alpha = isOn ? 1 : 0;
    off->alpha = isOn ? 0 : 1;
    auto touched = [this](const TouchEvent& e) { return menuToggleTouched(e); };
    on->setTouchListener(touched);
    off->setTouchListener(touched);
}

void OptionsPanel::loadParentsMenu() {
    Platform& p = app_.platform;
    Obj layer = app_.layers.parentsMenuGroup;
    // The band is a child of the stage, not of the layer, so clearing the layer below would leave
    // an old one behind.
    if (stripes) stripes->destroy();
    // Walks a copy of the child list, so destroying children cannot disturb the loop.
    for (const Obj& o : std::vector<Obj>(layer->children())) o->destroy();

    const double cx = app_.screen.halfW, b = app_.screen.halfH - kBandDrop;
    parentsSpacing = 32;
    stripes = newImage(app_.asset("Images/UI/stripesWide.png"), kBandWidth, kBandPictureHeight);
    stripes->name = "stripes";
    stripes->x = cx;
    stripes->y = b;
    stripes->alpha = 0;
    // Screens wider than the band would show its ends.
    stripes->xScale = std::max(1.0, app_.screen.visibleWidth / kBandWidth);
    p.stage->insert(stripes);

    // Role "switchLabels" of assetNames.json.
    labels = addToPanel("Images/UI/parentsSwitchLabels.png", 199, 119, cx - 65, b + 18, "parentsSwitchLabels");
    addSwitch(musicOnButton, musicOffButton, "enableMusic", "music", b - kFirstSwitchUp);
    addSwitch(soundOnButton, soundOffButton, "enableSounds", "sound", b - kFirstSwitchUp + parentsSpacing);
    addSwitch(promoOnButton, promoOffButton, "enablePromo", "promo", b - kFirstSwitchUp + 2 * parentsSpacing);
    thankYouImage = addToPanel("Images/UI/thankYou.png", 400, 32, cx, b - 92, "thankYou");

    // The old buttons were destroyed with the layer's children. Clearing the pointers matters
    // because updateParentsMenu moves rateAppButton whenever it is set, and a build without
    // promotion creates neither button.
    privacyPolicyButton = rateAppButton = nullptr;
    auto buttonTouched = [this](const TouchEvent& e) { return app_.title->buttonTouched(MenuInput::touch(e)); };
    if (app_.state.promoEnabled) {
        privacyPolicyButton = addToPanel("Images/UI/privacyPolicy.png", 188, 44, cx, b + 173, "privacyPolicy");
        privacyPolicyButton->setTouchListener(buttonTouched);
        if (app_.version.appStore != "Samsung") {
            // The y of 0 is provisional: updateParentsMenu, called at the end, puts the button
            // under the promotion switch.
            rateAppButton = addToPanel("Images/UI/rateButton.png", 108, 60, cx, 0, "rateApp");
            rateAppButton->setTouchListener(buttonTouched);
        }
    }

    // The offset is -32 + 64 + 75 = 107. The rate button reaches the same level by another route:
    // the third switch at b + 32, plus 75. The constant has the spacing of 32 written into it, so
    // a change to parentsSpacing must be made there too or the row leaves the button's level.
    addLowerRow(b + kLowerRowBelowBand);

    // Closed means both off to the right and transparent; closeParentsMenu returns the layer to
    // these same values.
    layer->x = kContentWidth + kClosedOffset;
    layer->alpha = 0;
    layer->toFront();
    updateParentsMenu();
}

// Under the band, level with the rate button and either side of it.
void OptionsPanel::addLowerRow(double y) {
    const double cx = app_.screen.halfW;
    narrationLabel = addToPanel("Images/UI/narrationLabel.png", 90, 32, cx - kLowerRowSide - 86, y, "narrationLabel");
    // Unlike the other three, this switch takes its first state from the sound object, although
    // menuToggleTouched stores it as the saved flag "enableNarration".
    addSwitchAt(narrationOnButton, narrationOffButton, app_.sound.narrationOn(), "narration", cx - kLowerRowSide, y);
    // Centred 136 right of the middle and 150 wide, the picture starts 61 from the centre, which
    // clears the 108 wide rate button ending at 54.
    savePictureButton = addToPanel("Images/UI/savePicture.png", 150, 44, cx + kLowerRowSide + 16, y, "savePicture");
    // This button bypasses the title's buttonTouched, so savePictureTouched checks the screen's
    // input state itself. The touch is reported as handled even when that check turns it down.
    savePictureButton->setTouchListener([this](const TouchEvent& e) {
        savePictureTouched(e);
        return true;
    });
}

// Needs the switches to exist, since they are used without a test; the band and the rate button
// may be absent. With a spacing of 32 the three rows land at b - 32, b and b + 32.
void OptionsPanel::updateParentsMenu() {
    const double b = app_.screen.halfH - kBandDrop;
    if (stripes) stripes->setSize(kBandWidth, kBandHeight);
    const double firstY = b - kFirstSwitchUp;
    for (Obj* o : {&musicOnButton, &musicOffButton}) (*o)->y = firstY;
    for (Obj* o : {&soundOnButton, &soundOffButton}) (*o)->y = firstY + parentsSpacing;
    for (Obj* o : {&promoOnButton, &promoOffButton}) (*o)->y = firstY + 2 * parentsSpacing;
    if (rateAppButton) {
        rateAppButton->x = app_.screen.halfW;
        rateAppButton->y = promoOnButton->y + kRateBelowPromo;
    }
}

void OptionsPanel::openParentsMenu() {
    Platform& p = app_.platform;
    TitleScreen& title = *app_.title;
    updateParentsMenu();
    if (title.forParentsButton)
        p.tweens.to(title.forParentsButton, {.x = kContentWidth + kOptionsAway, .alpha = 0}, kSlideMs, Easing::outExpo,
                    nullptr, kOpenDelayMs);
    // The band, the layer and the title's controls share one delay and duration, so they move as
    // one and are done at 400 + 700 = 1100 ms.
    p.tweens.to(stripes, {.alpha = 1}, kSlideMs, Easing::outExpo, nullptr, kOpenDelayMs);
    if (title.playButton) p.tweens.to(title.playButton, {.alpha = 0}, kSlideMs, Easing::outExpo, nullptr, kOpenDelayMs);
    p.tweens.to(app_.layers.parentsMenuGroup, {.x = 0, .alpha = 1}, kSlideMs, Easing::outExpo, nullptr, kOpenDelayMs);

    // Input is held from here until the back button has faded in, so a touch during the slide does
    // not reach a half-placed panel.
    app_.screens.show(Screen::parentsMenu, Input::held);
    // The panel's links may open while it stays open: it was reached through the gate.
    links_.grantScreen(Screen::parentsMenu);
    if (title.seams.slideOutPromo) title.seams.slideOutPromo();
    if (app_.girl) app_.girl->removeCharAnim("down");

    if (title.backButton) {
        title.backButton->toFront();
        // Starts at 700 ms and ends at 1400 ms, after the panel has come to rest at 1100 ms. Its
        // completion is what makes the buttons active, so replacing or dropping this tween would
        // also drop that step.
        p.tweens.to(title.backButton, {.alpha = 1}, kSlideMs, Easing::outExpo,
                    [this] { app_.shell->makeButtonsActive(); }, kSlideMs);
    }
}

void OptionsPanel::closeParentsMenu() {
    Platform& p = app_.platform;
    TitleScreen& title = *app_.title;
    // Ends the link permission given on opening, before anything else changes.
    links_.endScreen();
    if (title.seams.slideInPromo) title.seams.slideInPromo();
    // No delay on the way out: band and panel leave at once, while the play and options buttons
    // take longer (900 and 1100 ms) to return.
    p.tweens.to(stripes, {.alpha = 0}, kSlideMs, Easing::outExpo);
    if (title.playButton) p.tweens.to(title.playButton, {.alpha = 1}, kLogoBackMs, Easing::outExpo);
    if (title.forParentsButton)
        p.tweens.to(title.forParentsButton, {.x = title.forParentsButtonX, .alpha = 1}, kOptionsBackMs, Easing::outExpo);
    if (title.backButton) p.tweens.to(title.backButton, {.alpha = 0}, kSlideMs, Easing::outExpo);
    p.tweens.to(app_.layers.parentsMenuGroup, {.x = kContentWidth + kClosedOffset, .alpha = 0}, kSlideMs,
                Easing::outExpo);
    app_.screens.holdInput();
    title.title();
}

// Only the start of a touch changes anything; later phases are still answered with true. The
// branch stores the new flag and picks the partner picture, then the two swap alpha. Touching
// "musicOn" stores false, sets the title music to volume 0, hides "musicOn" and shows "musicOff".
// An unknown name returns false before any save.
bool OptionsPanel::menuToggleTouched(const TouchEvent& e) {
    if (!e.target) return false;
    SavedRecords& saved = app_.saved;
    if (e.phase == TouchPhase::began) {
        // The click comes before the change: switching effects on is silent.
        app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
        const std::string& name = e.target->name;
        Obj partner;
        if (name == "musicOn") {
            saved.setFlag("enableMusic", false);
            // The title music may already be playing, so its volume is changed directly; the other
            // switches only store their flag here.
            app_.platform.audio.setVolume(channel::titleMusic, 0);
            partner = musicOffButton;
        } else if (name == "musicOff") {
            saved.setFlag("enableMusic", true);
            app_.platform.audio.setVolume(channel::titleMusic, 1);
            partner = musicOnButton;
        } else if (name == "soundOn") {
            saved.setFlag("enableSounds", false);
            partner = soundOffButton;
        } else if (name == "soundOff") {
            saved.setFlag("enableSounds", true);
            partner = soundOnButton;
        } else if (name == "promoOn") {
            saved.setFlag("enablePromo", false);
            partner = promoOffButton;
        } else if (name == "promoOff") {
            saved.setFlag("enablePromo", true);
            partner = promoOnButton;
        } else if (name == "narrationOn") {
            saved.setFlag("enableNarration", false);
            partner = narrationOffButton;
        } else if (name == "narrationOff") {
            saved.setFlag("enableNarration", true);
            partner = narrationOnButton;
        } else {
            return false;
        }
        e.target->alpha = 0;
        partner->alpha = 1;
    }
    saved.save();
    return true;
}

void OptionsPanel::privacyPolicyTouched() {
    links_.open(privacyPolicy_);
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
}

void OptionsPanel::savePictureTouched(const TouchEvent& e) {
    if (e.phase != TouchPhase::began || !app_.screens.takesInput(Screen::parentsMenu)) return;
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
    // An empty result means there is no folder to write to, and it must be caught before the
    // subfolder name is appended, or the path would start at the root.
    const std::string folder = picturesDirectory(processEnvironment());
    if (folder.empty()) {
        app_.platform.alerts.show("Pictures not saved", "There is no pictures folder to keep them in.", {"OK"},
                                  nullptr);
        return;
    }
    const KeptPictures kept = keepScenePictures(app_, folder + "/Tillowby");
    // Where the user cannot reach the folder (a browser), the pictures leave it as downloads.
    bool handedOver = !kept.files.empty();
    // The call stands left of &&, so each file is handed over even after an earlier one was
    // refused. One refusal is enough for the message to name the folder instead of downloads.
    for (const std::string& file : kept.files) handedOver = app_.platform.alerts.handOverFile(file) && handedOver;
    const std::string where = handedOver ? "as downloads" : "in " + kept.folder;
    std::string message;
    // Three outcomes: no files and no failure means there was nothing to draw, no files with a
    // failure names the folder, and any files give a count, with a note if some failed. One file
    // reads "1 picture saved", two read "2 pictures saved".
    if (kept.files.empty() && !kept.failed)
        message = "No scene has stickers yet: there is nothing to save.";
    else if (kept.files.empty())
        message = "The pictures could not be saved in " + kept.folder + ".";
    else
        message = std::to_string(kept.files.size()) + (kept.files.size() == 1 ? " picture" : " pictures") +
                  " saved " + where + (kept.failed ? " (some could not be saved)." : ".");
    app_.platform.alerts.show(kept.files.empty() ? "Pictures not saved" : "Pictures saved", message, {"OK"}, nullptr);
}

void OptionsPanel::rateAppTouched() {
    app_.shell->logAnalyticEvent("Opened rate option");
    if (app_.dovirAra) links_.open(app_.dovirAra->rateThisAppURL());
    // This is the flag RatePrompt::rateUpfrontDue tests, so using the panel's rate button also
    // ends the prompt at start-up.
    app_.saved.setFlag("showRateUpfront", false);
    app_.saved.save();
    app_.sound.playOutsideClick(channel::outsideClick);
}

}  // namespace tb
