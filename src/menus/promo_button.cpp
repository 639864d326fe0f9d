// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/promo_button.h"

#include "core/outside_links.h"
#include "menus/scene_carousel.h"
#include "menus/title_screen.h"
#include "promo/promotion_kit.h"

namespace tb {

namespace {

// Keeps the promotion choice and drives one picture between a hidden place above the screen and
// its resting place. updatePromo must come first, because it stores the choice that the other
// methods read and records the resting height. A touch only names the gate's target and opens the
// gate; openPromo and openCardLink do the opening afterwards.
constexpr double kHiddenY = -100;  // above the screen
constexpr double kSlideMs = 700;

}  // namespace

void PromoButton::updatePromo(PromoChoice choice) {
    // Stored before the early return, so the carousel's card can still ask for the app names when
    // no button is built.
    promo = std::move(choice);
    if (!app_.state.promoEnabled || !promo.chosen) return;
    const PromoOption& option = promo.option;
    // An empty placeholder when the picture cannot be made: placed and moved all the same.
    promo_ = kit_.getImage(option.fileName, option.path, option.width, option.height);
    promo_->name = "promo";
    promo_->x = app_.screen.screenLeftX + option.x;
    // The resting height is kept apart from the picture's own y, which starts at the hidden place
    // and changes with each slide.
    promoY_ = app_.screen.screenTopY + option.y;
    promo_->y = kHiddenY;
    promo_->alpha = 0;
    promo_->setTouchListener([this](const TouchEvent& e) {
        return title_.buttonTouched(MenuInput::touch(e));
    });
    app_.platform.stage->insert(promo_);
}

void PromoButton::slideInPromo() {
    // The saved switch is read on each call, so a change made in the options panel counts the next
    // time the title slides the button in.
    if (!promo_ || !app_.state.promoEnabled || !app_.saved.flag("enablePromo")) return;
    promo_->toFront();
    app_.platform.tweens.to(promo_, {.y = promoY_, .alpha = 1}, kSlideMs, Easing::outExpo);
}

void PromoButton::slideOutPromo() {
    // The saved switch is not consulted here: a button in view goes up whatever the setting.
    if (!promo_ || !app_.state.promoEnabled) return;
    app_.platform.tweens.to(promo_, {.y = kHiddenY, .alpha = 0}, kSlideMs, Easing::outExpo);
}

void PromoButton::touched(const MenuInput&) {
    const std::string& tracking = promo.promoTrackingID;
    if (!tracking.empty()) app_.logAnalyticEvent("Touched " + tracking + " promo");
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::outsideClick, 0);
    // The target is set before the gate opens, so it is in place when the gate is passed.
    app_.state.nextScene = GateTarget::promo;
    if (title_.seams.openParentalGate) title_.seams.openParentalGate();
}

void PromoButton::openPromo() {
    const std::string& tracking = promo.promoTrackingID;
    if (!tracking.empty()) app_.logAnalyticEvent("Opened " + tracking + " promo");
    app_.screens.show(Screen::title, Input::taken);
    // Straight to the browser, not through the store-link opener.
    if (!promo.promoLink.empty()) links_.open(promo.promoLink);
}

std::string PromoButton::firstPromotionName() const {
    return promo.promos.empty() ? std::string() : promo.promos.front();
}

void PromoButton::openCardLink() {
    // The carousel fades the card out when it is touched; this brings it back for the return to
    // the strip.
    carousel_.fadeInCentredCard();
    const std::string name = firstPromotionName();
    if (!name.empty()) app_.logAnalyticEvent("promo-" + name);
    if (!promo.promoLinks.empty()) storeLinks_.openAppStoreURL(promo.promoLinks.front());
    app_.screens.show(Screen::select);
    app_.makeButtonsActive();
}

}  // namespace tb
