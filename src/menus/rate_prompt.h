// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The two in-game invitations to review the app, both behind the parental
// gate: the rate prompt, a dark window over the first title of every fifth
// opening, and the review card, a small copy of it in fourth place of the
// carousel on every eighth opening. Each stops once the parent rated from it.
#include <string>

#include "core/app.h"
#include "core/outside_links.h"
#include "menus/menu_input.h"
#include "menus/scene_carousel.h"

namespace tb {

class PromotionKit;
class TitleScreen;

class RatePrompt {
public:
    RatePrompt(App& app, OutsideLinks& links, PromotionKit& kit, TitleScreen& title)
        : app_(app), links_(links), kit_(kit), title_(title) {}

    // The prompt is offered on the first title of a run whose opening count
    // is a multiple of showRateOnStart, until the parent rated from it.
    bool rateUpfrontDue() const;
    // Builds the prompt, transparent and in front of everything.
    void initRateUpfront();
    void openRateUpfront();
    // Hides the prompt and shows the normal title.
    void closeRateUpfront();
    // The window ("rateApp") and the blocker ("rateExit"), through buttonTouched.
    void promptTouched(const MenuInput& event, bool onWindow);
    // The gate's target "rateApp".
    void rateFromPrompt();

    // The review card: whether this carousel holds one, its pictures, and the
    // gate's target "rateChar".
    bool reviewCardWanted() const;
    void buildReviewCard(CarouselItem& item);
    void rateFromCard();

    Obj rateBG, rateButton, rateButtonTwo, rateTopText, rateBottomText;

private:
    void openRatingPage();
    App& app_;
    OutsideLinks& links_;
    PromotionKit& kit_;
    TitleScreen& title_;
};

}  // namespace tb
