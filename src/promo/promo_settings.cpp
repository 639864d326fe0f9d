// SPDX-License-Identifier: GPL-2.0-or-later
#include "promo/promo_settings.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace tb {

namespace {

// Turns one store's entry of a JSON settings document into typed records and draws numbers for its
// test groups. A fault in the structure rejects the whole entry with a reason, while a picture
// outside its place costs just that promotion. The draw changes the JSON itself, so the entry must
// be read again after assignTestGroups for the typed copy to hold the drawn numbers.
std::string textOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double numberOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it == record.end() ? 0 : readRealNumber(*it).value_or(0);
}

std::optional<PromoOption> readOption(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    PromoOption o;
    // Not read through numberOf, so that a missing weighting stays empty instead of becoming 0.
    if (auto it = record.find("weighting"); it != record.end() && it->is_number()) o.weighting = it->get<double>();
    o.promoURL = textOf(record, "promoURL");
    o.trackingID = textOf(record, "trackingID");
    o.fileName = textOf(record, "fileName");
    o.path = textOf(record, "path");
    o.width = numberOf(record, "width");
    o.height = numberOf(record, "height");
    o.x = numberOf(record, "x");
    o.y = numberOf(record, "y");
    return o;
}

}  // namespace

std::string PromoSettings::rateThisAppURL() const {
    auto it = links.find("rateThisAppURL");
    return it == links.end() ? std::string() : it->second;
}

std::optional<PromoSettings> readStoreEntry(const nlohmann::json& allSettings, const std::string& store,
                                            std::string& why) {
    // Sets the reason and gives the empty result in one step, so that a return without an entry
    // carries its reason.
    auto fail = [&](std::string reason) -> std::optional<PromoSettings> {
        why = std::move(reason);
        return std::nullopt;
    };
    if (!allSettings.is_object()) return fail("the settings are not a record of stores");
    auto entry = allSettings.find(store);
    if (entry == allSettings.end() || !entry->is_object()) return fail("no entry for the store \"" + store + "\"");

    PromoSettings s;
    auto files = entry->find("files");
    if (files == entry->end() || !files->is_array()) return fail("no files list");
    for (const auto& f : *files) {
        if (!f.is_object() || !f.contains("fileName") || !f["fileName"].is_string())
            return fail("a file without a name");
        PromoFile file{f["fileName"].get<std::string>(), textOf(f, "type"), textOf(f, "suffix")};
        // textOf gives "" for a missing suffix, which is also a valid suffix, so the JSON is asked
        // again to tell the two apart.
        if (file.isImage() && !(f.contains("suffix") && f["suffix"].is_string()))
            return fail("the picture " + file.fileName + " has no suffix");
        s.files.push_back(std::move(file));
    }

    auto groups = entry->find("testGroups");
    if (groups == entry->end() || !groups->is_object()) return fail("no testGroups record");
    // Values of another type are passed over here, as among the links below; they do not reject
    // the entry.
    for (const auto& [name, value] : groups->items())
        if (value.is_number()) s.testGroups[name] = value.get<double>();

    auto links = entry->find("links");
    if (links == entry->end() || !links->is_object()) return fail("no links record");
    for (const auto& [name, value] : links->items())
        if (value.is_string()) s.links[name] = value.get<std::string>();
    // Also catches a link that was there but was not a string, since the loop above dropped it.
    if (s.rateThisAppURL().empty()) return fail("no rateThisAppURL link");

    // This list may be missing altogether, which leaves no promotions; when present it must be an
    // array.
    if (auto promos = entry->find("mainmenuPromo"); promos != entry->end()) {
        if (!promos->is_array()) return fail("mainmenuPromo is not a list");
        for (const auto& p : *promos) {
            auto option = readOption(p);
            if (!option) return fail("a promotion that is not a record");
            if (!staysInItsPlace(option->path, option->fileName)) {
                s.refusedPromos.push_back("a promotion is left out: its picture \"" +
                                          option->fileName + "\" in \"" + option->path +
                                          "\" lies outside the content pack and the promotion files");
                continue;
            }
            s.mainmenuPromo.push_back(std::move(*option));
        }
    }
    return s;
}

void assignTestGroups(nlohmann::json& allSettings, const std::string& store, const std::function<double()>& draw) {
    if (!allSettings.is_object()) return;
    auto entry = allSettings.find(store);
    if (entry == allSettings.end() || !entry->is_object()) return;
    auto groups = entry->find("testGroups");
    if (groups == entry->end() || !groups->is_object()) return;
    // -1 marks a group still to be drawn: {"a": -1, "b": 0.3} may become {"a": 0.62, "b": 0.3}.
    // Draws lie in [0, 1), so a second pass leaves them alone.
    for (auto& value : *groups)
        if (value.is_number() && value.get<double>() == -1) value = draw();
}

}  // namespace tb
