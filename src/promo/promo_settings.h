// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The promotion settings: one entry per store name, read from the maker's
// server, the saved "doviraraSettings.txt" or the shipped
// "doviraraDefaults.txt". The file keeps its own JSON form; the game reads
// the entry of its build's store through the typed view below.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "promo/promo_files.h"

namespace tb {

// A file the device must have, in the documents directory.
struct PromoFile {
    std::string fileName;
    std::string type;    // "image" for a picture
    std::string suffix;  // a picture's display resolution: "", "@2x" or "@4x"
    bool isImage() const { return type == "image"; }
};

// One promotion the title's button may show.
struct PromoOption {
    std::optional<double> weighting;  // nothing when missing or not a number
    std::string promoURL, trackingID, fileName, path;
    double width = 0, height = 0, x = 0, y = 0;
};

// The entry of one store.
struct PromoSettings {
    std::vector<PromoFile> files;
    std::map<std::string, double> testGroups;
    std::map<std::string, std::string> links;
    std::vector<PromoOption> mainmenuPromo;
    // One line for each promotion left out of mainmenuPromo because its
    // picture would come from outside its place (staysInItsPlace).
    std::vector<std::string> refusedPromos;

    // The app's review page; "" when there is none.
    std::string rateThisAppURL() const;
};

// The entry for `store` of a whole settings document, or nothing, with the
// reason in `why`, when the document has no usable entry: no entry for the
// store, no `files` list, no `testGroups` or `links` record, no
// `rateThisAppURL` link, a file without a name or a picture without
// `suffix`, or a promotion that is not a record. A promotion whose picture
// lies outside its place is left out and noted in `refusedPromos`.
std::optional<PromoSettings> readStoreEntry(const nlohmann::json& allSettings, const std::string& store,
                                            std::string& why);

// Every test group of `store`'s entry that holds -1 gets a number drawn by
// `draw` (a real in [0, 1)).
void assignTestGroups(nlohmann::json& allSettings, const std::string& store, const std::function<double()>& draw);

}  // namespace tb
