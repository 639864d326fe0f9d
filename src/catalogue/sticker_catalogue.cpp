// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogue/sticker_catalogue.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "platform/json_text.h"

namespace tb {

namespace {

// Reads sticker categories from JSON and finds stickers by category and number. Reading is lenient
// inside a category: bad fields fall back to defaults, unusable entries are skipped, and unknown
// motions or effects become lines in `diagnostics_`; only a malformed list or category fails the
// load. The first category is read as references, the others as full records. Set numbers count
// from 1, so the lookups subtract one to index `categories_` and refuse set 1, which has no
// records.
double number(const nlohmann::json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? readRealNumber(*it).value_or(fallback) : fallback;
}

int whole(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() ? readIntNumber(*it).value_or(0) : 0;
}

std::string text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sets both values or neither: a wrong length or an unreadable half leaves the caller's defaults,
// such as the 0.5, 0.5 anchor.
void pair(const nlohmann::json& j, const char* key, double& a, double& b) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) return;
    auto first = readRealNumber((*it)[0]), second = readRealNumber((*it)[1]);
    if (first && second) {
        a = *first;
        b = *second;
    }
}

// The caller must have checked that `j` has a "name", since indexing a const JSON object by an
// absent key is undefined.
StickerRecord readRecord(const nlohmann::json& j, std::vector<std::string>& diagnostics) {
    StickerRecord r;
    // A name written as the number 12 is dumped to "12", so `number()` reads it like the text
    // form.
    r.name = j["name"].is_string() ? j["name"].get<std::string>() : j["name"].dump();
    r.desc = text(j, "desc");
    r.w = number(j, "w", 0);
    r.h = number(j, "h", 0);
    r.trayW = number(j, "trayW", 0);
    r.trayH = number(j, "trayH", 0);
    r.bgW = number(j, "bgW", 0);
    r.bgH = number(j, "bgH", 0);
    r.trayScale = number(j, "trayScale", 1);
    r.scaleMin = number(j, "scaleMin", 0.5);
    r.scaleMax = number(j, "scaleMax", 2);
    if (j.contains("direction") && j["direction"].is_string()) r.direction = j["direction"];
    r.bubbleOffsetX = number(j, "bubbleOffsetX", 0);
    r.bubbleOffsetY = number(j, "bubbleOffsetY", 0);
    if (j.contains("animations") && j["animations"].is_array()) {
        for (const auto& a : j["animations"]) {
            if (!a.is_object()) continue;
            StickerAnimation anim;
            const std::string motion = text(a, "id"), effect = text(a, "particles");
            anim.motion = catalogueMotion(motion);
            // An empty id gives no motion at all, which differs from `still`, so sound-only
            // animations are not reported.
            if (anim.motion == Motion::still)
                diagnostics.push_back("Sticker " + r.name + ": animation \"" + motion +
                                      "\" has no motion; the sticker stands still until it is touched");
            if (auto known = effectNamed(effect)) anim.effect = *known;
            else diagnostics.push_back("Sticker " + r.name + ": unknown effect \"" + effect + "\"; it gives off nothing");
            anim.duration = number(a, "duration", 0);
            pair(a, "anchor", anim.anchorX, anim.anchorY);
            pair(a, "particleOffset", anim.particleOffsetX, anim.particleOffsetY);
            anim.sound = text(a, "sound");
            anim.soundTwo = text(a, "soundTwo");
            r.animations.push_back(anim);
        }
    }
    return r;
}

}  // namespace

// The whole name must be consumed: "12" gives 12, while "12a", an empty name or a value too large
// for an int gives 0.
int StickerRecord::number() const {
    int n = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    return ec == std::errc() && ptr == name.data() + name.size() ? n : 0;
}

std::optional<StickerCatalogue> StickerCatalogue::fromJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_array() || json.empty()) {
        error = "the sticker catalogue is not a list of categories";
        return std::nullopt;
    }
    StickerCatalogue c;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& cat = json[i];
        if (!cat.is_object() || !cat.contains("stickers") || !cat["stickers"].is_array()) {
            error = "category " + std::to_string(i + 1) + " has no sticker list";
            return std::nullopt;
        }
        StickerCategory category;
        category.button = text(cat, "button");
        for (const auto& s : cat["stickers"]) {
            // Skipped entries take no place in the list, so `numberAtPosition` counts only the
            // records kept.
            if (!s.is_object()) continue;
            if (i == 0) {
                category.references.push_back({whole(s, "setID"), whole(s, "stickerID")});
            } else if (s.contains("name")) {
                category.stickers.push_back(readRecord(s, c.diagnostics_));
            }
        }
        // Pushed even when nothing in it was usable; dropping an empty category would shift the
        // set number of each one after it.
        c.categories_.push_back(std::move(category));
    }
    return c;
}

const StickerRecord* StickerCatalogue::find(int setID, int stickerID) const {
    if (setID < 2 || setID > categoryCount()) return nullptr;
    const StickerRecord* found = nullptr;
    // Runs to the end instead of stopping at a match, so the last duplicate wins. Set 3 searches
    // `categories_[2]`.
    for (const auto& r : categories_[setID - 1].stickers)
        if (r.number() == stickerID) found = &r;
    return found;
}

// Here the position picks the record and its name gives the result, which is 0 when the name is
// not a number; nothing is returned only for a set or position out of range.
std::optional<int> StickerCatalogue::numberAtPosition(int setID, int position) const {
    if (setID < 2 || setID > categoryCount()) return std::nullopt;
    const auto& list = categories_[setID - 1].stickers;
    if (position < 1 || position > static_cast<int>(list.size())) return std::nullopt;
    return list[position - 1].number();
}

// Records sharing a number each give an entry, though `find` resolves them all to the last one.
std::vector<StickerRef> StickerCatalogue::allStickers() const {
    std::vector<StickerRef> out;
    for (int k = 2; k <= categoryCount(); ++k)
        for (const auto& r : categories_[k - 1].stickers) out.push_back({k, r.number()});
    return out;
}

}  // namespace tb
