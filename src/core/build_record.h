// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The build record: what differs between builds (store, identifiers, content
// folder). Read from "version.json" in the resource directory; the command
// line may override single fields.
//
// The record describes the desktop build, which has no store: no promotion
// kit, no promotion or review controls, no rate prompt, so it sends nothing
// over the network. Its "storeBuild" object holds the fields of the store
// build, which --store and --bundle turn it into.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

// The bundle identifier of the build without promotion.
inline constexpr const char* kNoPromotionBundle = "com.quillopgames.tillowbyfreetime";

struct BuildRecord;

// The fields a record file sets; nothing for those it leaves alone.
struct BuildFields {
    std::optional<std::string> appName, appVersion, appStore, rateURL, bundleID, analyticsKey, dovirAraID, root,
        promoServer, promoCertificates;
    std::optional<bool> promoAllowHttp;
    std::optional<std::vector<std::string>> storeSchemes;

    // The fields of `json` that hold a value of their type.
    static BuildFields fromJson(const nlohmann::json& json);
    // Replaces the fields of `record` that are set here.
    void layOver(BuildRecord& record) const;
};

// The store build's fields when the record file gives none: Google Play.
BuildFields defaultStoreBuild();

struct BuildRecord {
    std::string appName = "Tillowby Free";
    std::string appVersion = "1.3.0";
    std::string appStore = "none";
    // The store page the rate reminder sends parents to; none on the desktop.
    std::string rateURL;
    std::string bundleID = kNoPromotionBundle;
    std::string analyticsKey;
    std::string dovirAraID = "tillowby-free";
    std::string root = "tillowby";
    // The maker's promotion server: scheme, host and port; the kit appends
    // its paths. Plain http is spoken only when the build allows it (a test
    // server); `promoCertificates` names a PEM file of authorities trusted
    // for it besides the system's (a test authority).
    std::string promoServer;
    bool promoAllowHttp = false;
    std::string promoCertificates;
    // Schemes of store addresses that may open besides https and http.
    std::vector<std::string> storeSchemes = {"market", "itms-apps", "amzn"};
    // The fields the store build has in place of the ones above.
    BuildFields storeBuild = defaultStoreBuild();

    // Fields present in `json` replace the defaults above; others stay.
    static BuildRecord fromJson(const nlohmann::json& json);
    // Lays the store build's fields over this record.
    void becomeStoreBuild();
};

// Run-time facts learned at bring-up.
struct MyData {
    bool isFireTV = false;
};

// True on Amazon's TV devices: the "Amazon FTV" store, or the "Amazon" store
// on a model whose name begins with "AFT".
bool detectFireTV(const std::string& appStore, const std::string& model);

}  // namespace tb
