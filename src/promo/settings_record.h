// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The built-in settings record: the rate reminder's texts and schedule, the
// privacy page, the default promotion links and the per-store affiliate
// suffixes, with the store entry chosen at start-up.
#include <map>
#include <optional>
#include <string>

namespace tb {

struct AlertLinkValues {
    int frequency = 0;
    int iterations = 3;
    std::string title;
    std::string description = "Help spread the word by rating us 5 stars!";
    std::string yesButton = "Rate 5 stars";
    std::string noButton = "No thanks";
    std::string remindButton = "Remind me later";
};

struct StoreEntry {
    std::map<std::string, std::string> affiliates;  // country code or "default" -> suffix
};

struct SettingsRecord {
    AlertLinkValues alertLinkValues;
    std::string privacyPolicy = "https://www.quillopgames.com/privacy";
    std::string plovetteURL = "https://apps.apple.com/app/plovette/id000000000";
    std::string gPlovetteURL = "https://play.google.com/store/apps/details?id=com.quillopgames.plovette";
    std::string aPlovetteURL = "https://www.amazon.com/gp/mas/dl/android?p=com.quillopgames.plovette";
    std::optional<StoreEntry> iTunes;
    std::optional<StoreEntry> googlePlay;
    // Chosen at start-up from the build's store name; unset for other stores.
    const StoreEntry* appStore = nullptr;

    // "iTunes" takes the iTunes entry, "Google Play" and "Amazon" the Google
    // Play entry, every other store none.
    void chooseStoreEntry(const std::string& buildStore);
};

}  // namespace tb
