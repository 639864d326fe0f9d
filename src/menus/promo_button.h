// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The title's promotion button: the picture of the promotion chosen at
// start-up, sliding down into view with the title and back up when the title
// gives way; behind the parental gate it opens the promotion's link. It also
// answers for the carousel's promotion card, which advertises the maker's
// app of the same choice.
#include <string>

#include "core/app.h"
#include "core/verbs.h"
#include "menus/menu_input.h"
#include "platform/display.h"
#include "promo/promo_choice.h"

namespace tb {

class OutsideLinks;
class PromotionKit;
class SceneCarousel;
class TitleScreen;

class PromoButton {
public:
    PromoButton(App& app, OutsideLinks& links, StoreLinks& storeLinks, PromotionKit& kit, TitleScreen& title,
                SceneCarousel& carousel)
        : app_(app), links_(links), storeLinks_(storeLinks), kit_(kit), title_(title), carousel_(carousel) {}

    // Keeps the promotion chosen at start-up (step 1) and builds the button
    // from it, above the screen and transparent; nothing without promotion.
    void updatePromo(PromoChoice choice);
    const PromoChoice& choice() const { return promo; }
    // Down to its place, when promotion is on for this build and switched on.
    void slideInPromo();
    // Up above the screen, transparent (it then takes no touches).
    void slideOutPromo();
    // A touch on the button, with the title's controls active.
    void touched(const MenuInput& event);
    // The gate's target "promo": the promotion's link in the browser.
    void openPromo();

    // The carousel's promotion card: whether it has an app to advertise, the
    // first app's name, and the gate's target "selectableChar".
    bool cardReady() const { return !promo.promos.empty(); }
    std::string firstPromotionName() const;
    void openCardLink();

    const Obj& button() const { return promo_; }
    double promoY() const { return promoY_; }

private:
    App& app_;
    OutsideLinks& links_;
    StoreLinks& storeLinks_;
    PromotionKit& kit_;
    TitleScreen& title_;
    SceneCarousel& carousel_;
    PromoChoice promo;
    Obj promo_;
    double promoY_ = 0;
};

}  // namespace tb
