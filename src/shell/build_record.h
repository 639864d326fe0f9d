#pragma once
// The build record: what differs between builds (store, identifiers, content
// folder). Read from "version.json" in the resource directory; the command
// line may override single fields.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

struct BuildRecord {
    std::string appName = "Tillowby Free";
    std::string appVersion = "1.3.0";
    std::string appStore = "Google Play";
    std::string rateURL = "https://play.google.com/store/apps/details?id=com.quillopgames.tillowbyfree";
    std::string bundleID = "com.quillopgames.tillowbyfree";
    std::string analyticsKey;
    std::string dovirAraID = "tillowby-free";
    std::string root = "tillowby";
    // The maker's promotion server: scheme, host and port; the kit appends
    // its paths. Plain http is spoken only when the build allows it (a test
    // server); `promoCertificates` names a PEM file of authorities trusted
    // for it besides the system's (a test authority).
    std::string promoServer = "https://promo.quillopgames.com";
    bool promoAllowHttp = false;
    std::string promoCertificates;
    // Schemes of store addresses that may open besides https and http.
    std::vector<std::string> storeSchemes = {"market", "itms-apps", "amzn"};

    // Fields present in `json` replace the defaults above; others stay.
    static BuildRecord fromJson(const nlohmann::json& json);
};

// Run-time facts learned at bring-up.
struct MyData {
    bool isFireTV = false;
};

// True on Amazon's TV devices: the "Amazon FTV" store, or the "Amazon" store
// on a model whose name begins with "AFT".
bool detectFireTV(const std::string& appStore, const std::string& model);

}  // namespace tb
