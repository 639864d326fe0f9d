// SPDX-License-Identifier: GPL-2.0-or-later
#include "parents/rate_reminder.h"


namespace tb {

namespace {
constexpr double kTitleCheckMs = 100;
}

void RateReminder::alertLink(bool countOpening, const AlertLinkValues& v, const std::string& linkURL) {
    SavedRecords& saved = app_.saved;
    const long long showLimit = static_cast<long long>(v.frequency) * v.iterations;
    if (countOpening) {
        // Written back as a number: a stored text form is read as its number.
        saved.setCounter("showPopupAt", saved.counter("showPopupAt") == 0 ? v.frequency : saved.counter("showPopupAt"));
        saved.addToCounter("appOpenNum", 1);
        const long long opening = saved.counter("appOpenNum");
        if (opening != saved.counter("showPopupAt") || opening > showLimit) return;
        saved.addToCounter("showPopupAt", v.frequency);
    }
    // A build without a store page (the desktop) has nowhere to send a rating.
    if (linkURL.empty()) return;
    // Only the no and yes buttons are shown; the remind text goes unused.
    app_.platform.alerts.show(v.title, v.description, {v.noButton, v.yesButton}, [this, linkURL](int button) {
        if (button == 2) {
            app_.saved.setFlag("rateInlineTouched", true);
            app_.saved.save();
            app_.screens.takeInput();
            chosenLink_ = linkURL;
            askGateWhenTitleReady();
        } else {
            app_.screens.takeInput();
        }
    });
}

void RateReminder::askGateWhenTitleReady() {
    if (waitForTitle_) return;
    waitForTitle_ = app_.platform.timers.every(kTitleCheckMs, 0, [this] {
        if (!app_.screens.takesInput(Screen::title)) return;
        app_.platform.timers.cancel(waitForTitle_);
        waitForTitle_ = 0;
        app_.state.nextScene = GateTarget::rateReminder;
        if (openParentalGate) openParentalGate();
    });
}

void RateReminder::openChosenLink() {
    app_.screens.returnFromGate();
    openAppStoreURL(chosenLink_);
    chosenLink_.clear();
    app_.makeButtonsActive();
}

void RateReminder::openAppStoreURL(const std::string& storeURL) {
    std::string url = storeURL;
    if (settings_.appStore) {
        const auto& affiliates = settings_.appStore->affiliates;
        auto it = affiliates.find(app_.platform.facts.country);
        // Without a country or default suffix the address is opened unchanged.
        if (it == affiliates.end()) it = affiliates.find("default");
        if (it != affiliates.end()) url += it->second;
    }
    links_.open(url);
}

}  // namespace tb
