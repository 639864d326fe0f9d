// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/promo_button.h"

#include "menus/scene_carousel.h"
#include "menus/title_screen.h"
#include "core/outside_links.h"
#include "parents/rate_reminder.h"
#include "promo/promotion_kit.h"
#include "shell/shell.h"

namespace tb {

namespace {

constexpr double kHiddenY = -100;  // above the screen
constexpr double kSlideMs = 700;

}  // namespace

void PromoButton::updatePromo() {
    if (!app_.state.promoEnabled || !app_.promo.chosen || !app_.dovirAra) return;
    const PromoOption& option = app_.promo.option;
    // An empty placeholder when the picture cannot be made: placed and moved all the same.
    promo_ = app_.dovirAra->getImage(option.fileName, option.path, option.width, option.height);
    promo_->name = "promo";
    promo_->x = app_.screen.screenLeftX + option.x;
    promoY_ = app_.screen.screenTopY + option.y;
    promo_->y = kHiddenY;
    promo_->alpha = 0;
    promo_->setTouchListener([this](const TouchEvent& e) {
        return app_.title && app_.title->buttonTouched(MenuInput::touch(e));
    });
    app_.platform.stage->insert(promo_);
}

void PromoButton::slideInPromo() {
    if (!promo_ || !app_.state.promoEnabled || !app_.saved.flag("enablePromo")) return;
    promo_->toFront();
    app_.platform.tweens.to(promo_, {.y = promoY_, .alpha = 1}, kSlideMs, Easing::outExpo);
}

void PromoButton::slideOutPromo() {
    if (!promo_ || !app_.state.promoEnabled) return;
    app_.platform.tweens.to(promo_, {.y = kHiddenY, .alpha = 0}, kSlideMs, Easing::outExpo);
}

void PromoButton::touched(const MenuInput&) {
    const std::string& tracking = app_.promo.promoTrackingID;
    if (!tracking.empty()) app_.shell->logAnalyticEvent("Touched " + tracking + " promo");
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::outsideClick, 0);
    app_.state.nextScene = GateTarget::promo;
    if (app_.title && app_.title->seams.openParentalGate) app_.title->seams.openParentalGate();
}

void PromoButton::openPromo() {
    const std::string& tracking = app_.promo.promoTrackingID;
    if (!tracking.empty()) app_.shell->logAnalyticEvent("Opened " + tracking + " promo");
    app_.screens.show(Screen::title, Input::taken);
    // Straight to the browser, not through the store-link opener.
    if (!app_.promo.promoLink.empty()) links_.open(app_.promo.promoLink);
}

std::string PromoButton::firstPromotionName() const {
    return app_.promo.promos.empty() ? std::string() : app_.promo.promos.front();
}

void PromoButton::openCardLink() {
    if (app_.carousel) app_.carousel->fadeInCentredCard();
    const std::string name = firstPromotionName();
    if (!name.empty()) app_.shell->logAnalyticEvent("promo-" + name);
    if (!app_.promo.promoLinks.empty()) storeLinks_.openAppStoreURL(app_.promo.promoLinks.front());
    app_.screens.show(Screen::select);
    app_.shell->makeButtonsActive();
}

}  // namespace tb
