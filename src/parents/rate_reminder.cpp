#include "parents/rate_reminder.h"

namespace tb {

void RateReminder::alertLink(bool countOpening, const AlertLinkValues& v, const std::string& linkURL) {
    SavedRecords& saved = app_.saved;
    const long long showLimit = static_cast<long long>(v.frequency) * v.iterations;
    if (countOpening) {
        if (saved.counter("showPopupAt") == 0) saved.setCounter("showPopupAt", v.frequency);
        else saved.setCounter("showPopupAt", saved.counter("showPopupAt"));
        saved.addToCounter("appOpenNum", 1);
    }
    const long long opening = saved.counter("appOpenNum");
    const bool due = opening == saved.counter("showPopupAt") && opening <= showLimit;
    if (countOpening && !due) return;
    if (countOpening) saved.addToCounter("showPopupAt", v.frequency);
    app_.platform.alerts.show(v.title, v.description, {v.noButton, v.yesButton}, [this, linkURL](int button) {
        if (button == 2) {
            app_.saved.setFlag("rateInlineTouched", true);
            app_.saved.save();
            app_.state.buttonsActive = true;
            openAppStoreURL(linkURL);
        } else {
            app_.state.buttonsActive = true;
        }
    });
}

void RateReminder::openAppStoreURL(const std::string& storeURL) {
    std::string url = storeURL;
    if (settings_.appStore) {
        const auto& affiliates = settings_.appStore->affiliates;
        auto it = affiliates.find(app_.platform.facts.country);
        if (it == affiliates.end()) it = affiliates.find("default");
        if (it != affiliates.end()) url += it->second;
    }
    app_.platform.alerts.openURL(url);
}

}  // namespace tb
