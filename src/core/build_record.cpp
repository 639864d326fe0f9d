// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/build_record.h"

#include <nlohmann/json.hpp>

namespace tb {

namespace {

// Fields present in `json` replace those of `r`; others stay.
void layOver(const nlohmann::json& json, BuildRecord& r) {
    if (!json.is_object()) return;
    auto take = [&](const char* key, std::string& field) {
        auto it = json.find(key);
        if (it != json.end() && it->is_string()) field = it->get<std::string>();
    };
    take("appName", r.appName);
    take("appVersion", r.appVersion);
    take("appStore", r.appStore);
    take("rateURL", r.rateURL);
    take("bundleID", r.bundleID);
    take("analyticsKey", r.analyticsKey);
    take("dovirAraID", r.dovirAraID);
    take("root", r.root);
    take("promoServer", r.promoServer);
    take("promoCertificates", r.promoCertificates);
    if (auto it = json.find("promoAllowHttp"); it != json.end() && it->is_boolean()) r.promoAllowHttp = it->get<bool>();
    if (auto it = json.find("storeSchemes"); it != json.end() && it->is_array()) {
        r.storeSchemes.clear();
        for (const auto& scheme : *it)
            if (scheme.is_string()) r.storeSchemes.push_back(scheme.get<std::string>());
    }
}

}  // namespace

BuildRecord BuildRecord::fromJson(const nlohmann::json& json) {
    BuildRecord r;
    layOver(json, r);
    if (json.is_object())
        if (auto it = json.find("storeBuild"); it != json.end() && it->is_object()) r.storeBuild = *it;
    return r;
}

void BuildRecord::becomeStoreBuild() { layOver(storeBuild, *this); }

bool detectFireTV(const std::string& appStore, const std::string& model) {
    if (appStore == "Amazon FTV") return true;
    return appStore == "Amazon" && model.rfind("AFT", 0) == 0;
}

}  // namespace tb
