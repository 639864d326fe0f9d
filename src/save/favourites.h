// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The favourites record ("favoriteData.txt"): how often each sticker was
// pulled out of the tray, one entry per sticker, in the order entries were
// added (catalogue order for a list the game wrote).
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalogue/sticker_catalogue.h"

namespace tb {

struct FavouriteEntry {
    StickerRef sticker;
    long long favorited = 0;
};

class Favourites {
public:
    // Reads the file's JSON form. Entries that cannot be read are left out
    // and counted in `skipped`; a second entry of one sticker is merged into
    // the first (the higher count stands) and counted in `merged`.
    static Favourites fromJson(const nlohmann::json& json, size_t& skipped, size_t& merged);
    nlohmann::json toJson() const;

    const std::vector<FavouriteEntry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool contains(const StickerRef& sticker) const { return index_.count(key(sticker)) > 0; }
    // The sticker's count; 0 when the list does not hold it.
    long long count(const StickerRef& sticker) const;

    // Appends, at count 0 and in the given order, every sticker the list
    // does not hold yet; returns whether any was added.
    bool cover(const std::vector<StickerRef>& stickers);
    // One more pull of `sticker` out of the tray (held at the top of the range).
    void countPull(const StickerRef& sticker);

    // Old numbering: see LayoutSlots::translateStickers. Entries that come
    // to name the same sticker are merged; returns how many were.
    size_t translateStickers(const std::function<std::optional<int>(int setID, int position)>& numberAt);

private:
    using Key = std::pair<int, int>;
    static Key key(const StickerRef& s) { return {s.setID, s.stickerID}; }
    // Adds or merges one entry; false when it was merged.
    bool add(const FavouriteEntry& entry);
    std::vector<FavouriteEntry> entries_;
    std::map<Key, size_t> index_;  // sticker -> its entry
};

}  // namespace tb
