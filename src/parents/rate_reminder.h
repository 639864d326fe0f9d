// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The native rate reminder, shown on a schedule counted in app openings; it
// also keeps the opening counter other screens rely on. And the opener of
// store links, which appends the affiliate suffix of the device's country.
#include <functional>
#include <string>

#include "core/app.h"
#include "core/outside_links.h"
#include "core/verbs.h"
#include "platform/timers.h"
#include "promo/settings_record.h"

namespace tb {

class RateReminder final : public StoreLinks {
public:
    RateReminder(App& app, SettingsRecord& settings, OutsideLinks& links)
        : app_(app), settings_(settings), links_(links) {}

    // With countOpening, counts this start and shows the alert only when the
    // schedule says so; without, shows it at once and leaves the counters.
    void alertLink(bool countOpening, const AlertLinkValues& values, const std::string& linkURL);
    // Opens `storeURL` with the affiliate suffix of the device's country, or
    // the store entry's default suffix, appended.
    void openAppStoreURL(const std::string& storeURL) override;

    // A child may press the alert's buttons too: the store page chosen there
    // opens only once the parental gate is passed. The gate is asked for as
    // soon as the title has settled; this opens it for nextScene.
    std::function<void()> openParentalGate;
    // The gate's target "rateReminder": opens the page chosen in the alert
    // and gives the title back its input.
    void openChosenLink();

private:
    void askGateWhenTitleReady();
    App& app_;
    SettingsRecord& settings_;
    OutsideLinks& links_;
    std::string chosenLink_;
    TimerId waitForTitle_ = 0;
};

}  // namespace tb
