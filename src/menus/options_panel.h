// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The options panel for parents, behind the parental gate: switches for music,
// sound effects and promotion buttons, a thank-you line and, in builds with
// promotion, the privacy page and the review page. It slides in from the
// right over a wide band; every change is saved at once.
#include <string>

#include "core/app.h"
#include "core/outside_links.h"
#include "core/verbs.h"
#include "menus/menu_input.h"

namespace tb {

class PromotionKit;
class TitleScreen;

class OptionsPanel {
public:
    OptionsPanel(App& app, OutsideLinks& links, std::string privacyPolicy, PromotionKit& kit, TitleScreen& title,
                 IntroCharacter& girl, ScenePictureKeeper& pictures)
        : app_(app), links_(links), privacyPolicy_(std::move(privacyPolicy)), kit_(kit), title_(title), girl_(girl),
          pictures_(pictures) {}

    // Builds the panel closed (transparent, off screen to the right),
    // replacing the one built before.
    void loadParentsMenu();
    // The final layout of the band, the switches and the rate button.
    void updateParentsMenu();
    // The gate's target "parentsMenu": slides the panel in.
    void openParentsMenu();
    // The back button on the panel: slides it out and brings the title back.
    void closeParentsMenu();
    // Touches of the six switch pictures.
    bool menuToggleTouched(const TouchEvent& event);
    // The privacy and rate buttons, through the title's buttonTouched.
    void privacyPolicyTouched();
    void rateAppTouched();
    // "Save pictures": every scene with stickers kept as a PNG in the
    // pictures folder, and a message saying where.
    void savePictureTouched(const TouchEvent& event);

    Obj stripes;
    Obj labels;
    Obj musicOnButton, musicOffButton, soundOnButton, soundOffButton, promoOnButton, promoOffButton;
    Obj thankYouImage;
    Obj privacyPolicyButton, rateAppButton;
    // Below the band: the narration switch (the stickers' spoken names) with
    // its word, and "Save pictures".
    Obj narrationLabel, narrationOnButton, narrationOffButton, savePictureButton;
    double parentsSpacing = 32;

private:
    Obj addToPanel(const std::string& path, double w, double h, double x, double y, const std::string& name = "");
    void addSwitch(Obj& on, Obj& off, const std::string& setting, const std::string& name, double y);
    void addSwitchAt(Obj& on, Obj& off, bool isOn, const std::string& name, double x, double y);
    void addLowerRow(double y);
    App& app_;
    OutsideLinks& links_;
    std::string privacyPolicy_;
    PromotionKit& kit_;
    TitleScreen& title_;
    IntroCharacter& girl_;
    ScenePictureKeeper& pictures_;
};

}  // namespace tb
