// SPDX-License-Identifier: GPL-2.0-or-later
#include "save/favourites.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/json_text.h"

namespace tb {

// Keeps the entries in a list for their order and a map from sticker to list position for lookup.
// Reading, covering and renumbering all go through add, the one place where both grow, so they
// stay in step.
Favourites Favourites::fromJson(const nlohmann::json& json, size_t& skipped, size_t& merged) {
    Favourites record;
    if (!json.is_array()) return record;  // an empty object is an empty list
    for (const auto& j : json) {
        if (!j.is_object()) {
            ++skipped;
            continue;
        }
        auto setID = readIntNumber(j.value("setID", nlohmann::json()));
        auto stickerID = readIntNumber(j.value("stickerID", nlohmann::json()));
        // A missing count reads as 0, but one that is there and unreadable drops the entry.
        auto favorited = j.contains("favorited") ? readWholeNumber(j["favorited"]) : std::optional<long long>(0);
        if (!setID || !stickerID || !favorited) {
            ++skipped;
            continue;
        }
        if (!record.add({{*setID, *stickerID}, std::max(0LL, *favorited)})) ++merged;
    }
    return record;
}

nlohmann::json Favourites::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const FavouriteEntry& e : entries_)
        out.push_back({{"setID", e.sticker.setID}, {"stickerID", e.sticker.stickerID}, {"favorited", e.favorited}});
    return out;
}

bool Favourites::add(const FavouriteEntry& entry) {
    // The size before the append is the position the new entry gets; emplace leaves a known
    // sticker's position alone.
    auto [it, added] = index_.emplace(key(entry.sticker), entries_.size());
    if (added) {
        entries_.push_back(entry);
        return true;
    }
    long long& kept = entries_[it->second].favorited;
    kept = std::max(kept, entry.favorited);
    return false;
}

long long Favourites::count(const StickerRef& sticker) const {
    auto it = index_.find(key(sticker));
    return it == index_.end() ? 0 : entries_[it->second].favorited;
}

bool Favourites::cover(const std::vector<StickerRef>& stickers) {
    bool added = false;
    // add stands left of the `||`, so it still runs once `added` is true.
    for (const StickerRef& s : stickers)
        if (!contains(s)) added = add({s, 0}) || added;
    return added;
}

void Favourites::countPull(const StickerRef& sticker) {
    auto it = index_.find(key(sticker));
    // A sticker not in the list is not counted; cover has to add it first.
    if (it != index_.end()) {
        long long& n = entries_[it->second].favorited;
        n = saturatingAdd(n, 1);
    }
}

size_t Favourites::translateStickers(const std::function<std::optional<int>(int, int)>& numberAt) {
    // New numbers change the map's keys, so both containers are rebuilt. Two entries with counts 2
    // and 4 that get the same number become one with 4, at the first one's place.
    std::vector<FavouriteEntry> old = std::move(entries_);
    entries_.clear();
    index_.clear();
    size_t merged = 0;
    for (FavouriteEntry e : old) {
        if (auto number = numberAt(e.sticker.setID, e.sticker.stickerID)) e.sticker.stickerID = *number;
        if (!add(e)) ++merged;
    }
    return merged;
}

}  // namespace tb
