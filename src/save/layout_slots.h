// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The layouts record ("stickerData.txt"): one slot per scene, indexed by the
// scene's id, each the list of its placed stickers from the lowest drawn up.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

// One placed sticker as the layouts file holds it.
struct LayoutEntry {
    int setID = 0, stickerID = 0;
    double w = 0, h = 0;  // written for the file's readers; the catalogue's are used
    std::optional<double> x, y;  // absent in a file means: the middle of the screen
    double rotation = 0;
    double scale = 1;     // the horizontal scale: negative when mirrored
    bool locked = false;
    bool operator==(const LayoutEntry&) const = default;
};

class LayoutSlots {
public:
    // Reads the file's JSON form (a list of lists). Entries and slots that
    // cannot be read are left out and counted in `skipped`.
    static LayoutSlots fromJson(const nlohmann::json& json, size_t& skipped);
    nlohmann::json toJson() const;

    size_t size() const { return slots_.size(); }
    // The slot of scene `level` (from 1); empty when it has none.
    const std::vector<LayoutEntry>& slot(int level) const;
    // Replaces the slot of scene `level`, adding empty slots before it.
    void setSlot(int level, std::vector<LayoutEntry> entries);
    // Adds empty slots until scene `level` has one.
    void extendTo(int level);

    // Old numbering: each entry's stickerID is a position in its category;
    // `numberAt` gives today's number, or nothing to leave it as it is.
    void translateStickers(const std::function<std::optional<int>(int setID, int position)>& numberAt);

    // The file's text; only slots changed since the last call are encoded again.
    std::string text();

private:
    struct Slot {
        std::vector<LayoutEntry> entries;
        std::string text;  // "" until encoded
    };
    std::vector<Slot> slots_;
};

}  // namespace tb
