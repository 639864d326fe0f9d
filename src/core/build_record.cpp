// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/build_record.h"

#include <nlohmann/json.hpp>

namespace tb {

namespace {

// A text field: its key in the file, where the fields hold it and where the
// record does.
struct TextField {
    const char* key;
    // Pointers to members let one loop serve every text field: fromJson writes through `set`,
    // while layOver reads through `set` and writes through `into`.
    std::optional<std::string> BuildFields::*set;
    std::string BuildRecord::*into;
};

// A text field added to both structs is neither read nor laid over until it has a row here.
// promoAllowHttp and storeSchemes have other types, so fromJson and layOver each handle them by
// hand.
const TextField kTextFields[] = {
    {"appName", &BuildFields::appName, &BuildRecord::appName},
    {"appVersion", &BuildFields::appVersion, &BuildRecord::appVersion},
    {"appStore", &BuildFields::appStore, &BuildRecord::appStore},
    {"rateURL", &BuildFields::rateURL, &BuildRecord::rateURL},
    {"bundleID", &BuildFields::bundleID, &BuildRecord::bundleID},
    {"analyticsKey", &BuildFields::analyticsKey, &BuildRecord::analyticsKey},
    {"dovirAraID", &BuildFields::dovirAraID, &BuildRecord::dovirAraID},
    {"root", &BuildFields::root, &BuildRecord::root},
    {"promoServer", &BuildFields::promoServer, &BuildRecord::promoServer},
    {"promoCertificates", &BuildFields::promoCertificates, &BuildRecord::promoCertificates},
};

}  // namespace

BuildFields BuildFields::fromJson(const nlohmann::json& json) {
    BuildFields f;
    if (!json.is_object()) return f;
    // A value of the wrong type counts as missing: "appVersion": 2 leaves appVersion unset, and
    // the record keeps its default.
    for (const TextField& field : kTextFields)
        if (auto it = json.find(field.key); it != json.end() && it->is_string()) f.*field.set = it->get<std::string>();
    if (auto it = json.find("promoAllowHttp"); it != json.end() && it->is_boolean()) f.promoAllowHttp = it->get<bool>();
    if (auto it = json.find("storeSchemes"); it != json.end() && it->is_array()) {
        // Set before the loop, so an empty array still yields a list that is set but empty, and
        // layOver then replaces the default schemes with nothing.
        f.storeSchemes.emplace();
        for (const auto& scheme : *it)
            if (scheme.is_string()) f.storeSchemes->push_back(scheme.get<std::string>());
    }
    return f;
}

BuildFields defaultStoreBuild() {
    BuildFields f;
    f.appStore = "Google Play";
    f.rateURL = "https://play.google.com/store/apps/details?id=com.quillopgames.tillowbyfree";
    f.bundleID = "com.quillopgames.tillowbyfree";
    f.promoServer = "https://promo.quillopgames.com";
    return f;
}

void BuildFields::layOver(BuildRecord& r) const {
    // The test is whether the optional is set, not whether its text is empty: "rateURL": "" in the
    // file does clear the record's value.
    for (const TextField& field : kTextFields)
        if (const auto& value = this->*field.set) r.*field.into = *value;
    if (promoAllowHttp) r.promoAllowHttp = *promoAllowHttp;
    if (storeSchemes) r.storeSchemes = *storeSchemes;
}

BuildRecord BuildRecord::fromJson(const nlohmann::json& json) {
    BuildRecord r;
    BuildFields::fromJson(json).layOver(r);
    // The object replaces storeBuild whole rather than merging with defaultStoreBuild: one that
    // names only "appStore" leaves rateURL, bundleID and promoServer unset, so becomeStoreBuild
    // keeps the record's own values for them.
    if (json.is_object())
        if (auto it = json.find("storeBuild"); it != json.end() && it->is_object())
            r.storeBuild = BuildFields::fromJson(*it);
    return r;
}

void BuildRecord::becomeStoreBuild() { storeBuild.layOver(*this); }

bool detectFireTV(const std::string& appStore, const std::string& model) {
    if (appStore == "Amazon FTV") return true;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return appStore == "Amazon" && model.rfind("AFT", 0) == 0;
}

}  // namespace tb
