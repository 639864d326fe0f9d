#pragma once
// The native rate reminder, shown on a schedule counted in app openings; it
// also keeps the opening counter other screens rely on. And the opener of
// store links, which appends the affiliate suffix of the device's country.
#include <string>

#include "parents/settings_record.h"
#include "shell/app.h"

namespace tb {

class RateReminder {
public:
    RateReminder(App& app, SettingsRecord& settings) : app_(app), settings_(settings) {}

    // With countOpening, counts this start and shows the alert only when the
    // schedule says so; without, shows it at once and leaves the counters.
    void alertLink(bool countOpening, const AlertLinkValues& values, const std::string& linkURL);
    void openAppStoreURL(const std::string& storeURL);

private:
    App& app_;
    SettingsRecord& settings_;
};

}  // namespace tb
