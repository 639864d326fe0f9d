// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The promotion of this run, chosen once at start-up from the kit's
// settings: the option the title's promotion button shows, and the maker's
// app the carousel's promotion card advertises.
#include <string>
#include <vector>

#include "promo/promotion_kit.h"
#include "promo/settings_record.h"

namespace tb {

struct PromoChoice {
    bool chosen = false;          // an option was chosen (the kit had at least one)
    PromoOption option;           // the chosen option of `mainmenuPromo`
    std::string promoLink;        // its promoURL, opened after the parental gate
    std::string promoTrackingID;  // its trackingID, for the analytics names
    // The carousel card's apps and their store links, in the same order.
    std::vector<std::string> promos;
    std::vector<std::string> promoLinks;
};

// Fills the card's lists for `store` and makes the weighted choice among
// the kit's promotions.
PromoChoice choosePromotion(PromotionKit& kit, const std::string& store, const SettingsRecord& record);

}  // namespace tb
