// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/build_record.h"

#include <nlohmann/json.hpp>

namespace tb {

// Reads a build record in two stages: the JSON becomes optional fields, then the fields that hold
// a value are laid over a full record. This keeps "not given" apart from "given as empty", so an
// absent key leaves a default alone while an empty string replaces it. A key of the wrong type
// counts as absent. The same two stages serve the nested store build, which waits inside the
// record until becomeStoreBuild lays it over the rest.
BuildFields BuildFields::fromJson(const nlohmann::json& json) {
    BuildFields f;
    if (!json.is_object()) return f;
    auto take = [&](const char* key, std::optional<std::string>& field) {
        auto it = json.find(key);
        if (it != json.end() && it->is_string()) field = it->get<std::string>();
    };
    take("appName", f.appName);
    take("appVersion", f.appVersion);
    take("appStore", f.appStore);
    take("rateURL", f.rateURL);
    take("bundleID", f.bundleID);
    take("analyticsKey", f.analyticsKey);
    take("dovirAraID", f.dovirAraID);
    take("root", f.root);
    take("promoServer", f.promoServer);
    take("promoCertificates", f.promoCertificates);
    if (auto it = json.find("promoAllowHttp"); it != json.end() && it->is_boolean()) f.promoAllowHttp = it->get<bool>();
    if (auto it = json.find("storeSchemes"); it != json.end() && it->is_array()) {
        // Made before the loop, so even an empty array replaces the default schemes. From
        // ["market", 5] only "market" is kept.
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
    auto put = [](const auto& field, auto& into) {
        if (field) into = *field;
    };
    put(appName, r.appName);
    put(appVersion, r.appVersion);
    put(appStore, r.appStore);
    put(rateURL, r.rateURL);
    put(bundleID, r.bundleID);
    put(analyticsKey, r.analyticsKey);
    put(dovirAraID, r.dovirAraID);
    put(root, r.root);
    put(promoServer, r.promoServer);
    put(promoCertificates, r.promoCertificates);
    put(promoAllowHttp, r.promoAllowHttp);
    put(storeSchemes, r.storeSchemes);
}

BuildRecord BuildRecord::fromJson(const nlohmann::json& json) {
    BuildRecord r;
    BuildFields::fromJson(json).layOver(r);
    // The nested fields are stored, not applied: until becomeStoreBuild runs, the record keeps its
    // own values.
    if (json.is_object())
        if (auto it = json.find("storeBuild"); it != json.end() && it->is_object())
            r.storeBuild = BuildFields::fromJson(*it);
    return r;
}

void BuildRecord::becomeStoreBuild() { storeBuild.layOver(*this); }

bool detectFireTV(const std::string& appStore, const std::string& model) {
    if (appStore == "Amazon FTV") return true;
    // Searching back from position 0 can match only at the start: "AFTX" passes, "XAFT" does not.
    return appStore == "Amazon" && model.rfind("AFT", 0) == 0;
}

}  // namespace tb
