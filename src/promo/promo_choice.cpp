// SPDX-License-Identifier: GPL-2.0-or-later
#include "promo/promo_choice.h"

namespace tb {

// Fills two independent parts of the result: the card's app and store link from the store name,
// and the kit's weighted choice. For the excluded store both lists stay empty.
PromoChoice choosePromotion(PromotionKit& kit, const std::string& store, const SettingsRecord& record) {
    PromoChoice c;
    if (store != "Samsung") {
        c.promos = {"plovette"};
        c.promoLinks = {store == "Google Play" ? record.gPlovetteURL
                        : store == "Amazon"    ? record.aPlovetteURL
                                               : record.plovetteURL};
    }
    auto& options = kit.settings.mainmenuPromo;
    if (auto index = kit.selectWeightedOption(options)) {
        c.chosen = true;
        // Copied, so the choice stands apart from the kit's list.
        c.option = options[*index];
        c.promoLink = c.option.promoURL;
        c.promoTrackingID = c.option.trackingID;
    }
    return c;
}

}  // namespace tb
