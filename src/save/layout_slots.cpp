// SPDX-License-Identifier: GPL-2.0-or-later
#include "save/layout_slots.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/json_text.h"

namespace tb {

namespace {

// Far outside any screen, but small enough for every drawing calculation.
constexpr double kMaxCoordinate = 1e6;
// Limits the size without its sign, so mirrored scales down to -1000 pass.
constexpr double kMaxScale = 1000;

// The value at `key`; `fallback` when absent, nothing when unreadable.
std::optional<std::optional<double>> realIn(const nlohmann::json& entry, const char* key,
                                            std::optional<double> fallback, double limit) {
    auto it = entry.find(key);
    // Fills the outer optional even when `fallback` is empty, so the caller can tell an absent
    // value from an unreadable one, which leaves the outer one empty.
    if (it == entry.end()) return fallback;
    auto v = readRealNumber(*it);
    if (!v || std::abs(*v) > limit) return std::nullopt;
    return std::optional<double>(*v);
}

std::optional<LayoutEntry> readEntry(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto setID = readIntNumber(j.value("setID", nlohmann::json()));
    auto stickerID = readIntNumber(j.value("stickerID", nlohmann::json()));
    auto x = realIn(j, "x", std::nullopt, kMaxCoordinate), y = realIn(j, "y", std::nullopt, kMaxCoordinate);
    auto rotation = realIn(j, "rotation", 0, kMaxCoordinate), scale = realIn(j, "scale", 1, kMaxScale);
    auto w = realIn(j, "w", 0, kMaxCoordinate), h = realIn(j, "h", 0, kMaxCoordinate);
    // One faulty field refuses the whole entry. An absent x or y passes, since only its inner
    // optional is empty; a scale of 0 does not.
    if (!setID || !stickerID || !x || !y || !rotation || !scale || **scale == 0 || !w || !h) return std::nullopt;
    // The second dereference needs an inner value, which the fallbacks of w, h, rotation and scale
    // guarantee; x and y stay optional.
    LayoutEntry e{*setID, *stickerID, **w, **h, *x, *y, **rotation, **scale, false};
    if (auto locked = j.find("locked"); locked != j.end()) {
        if (!locked->is_boolean()) return std::nullopt;
        e.locked = locked->get<bool>();
    }
    return e;
}

// Sizes are whole numbers in the file; a size that is not stays a real.
nlohmann::json size(double v) {
    // 120.0 is written as 120, while 120.5 stays as it is. The limit keeps the cast within the
    // range of long long.
    if (v == std::floor(v) && std::abs(v) < 1e9) return static_cast<long long>(v);
    return v;
}

nlohmann::json entryJson(const LayoutEntry& e) {
    nlohmann::json j = {{"setID", e.setID},       {"stickerID", e.stickerID}, {"w", size(e.w)},   {"h", size(e.h)},
                        {"rotation", e.rotation}, {"scale", e.scale},         {"locked", e.locked}};
    // An absent coordinate is left out again, so it keeps its meaning of the middle of the screen
    // after a save.
    if (e.x) j["x"] = *e.x;
    if (e.y) j["y"] = *e.y;
    return j;
}

nlohmann::json slotJson(const std::vector<LayoutEntry>& entries) {
    nlohmann::json out = nlohmann::json::array();
    for (const LayoutEntry& e : entries) out.push_back(entryJson(e));
    return out;
}

// slot() returns a reference, so its empty answer must be an object that outlives the call.
const std::vector<LayoutEntry> kNoEntries;

}  // namespace

LayoutSlots LayoutSlots::fromJson(const nlohmann::json& json, size_t& skipped) {
    LayoutSlots record;
    if (!json.is_array()) return record;  // an empty object is an empty list
    for (const auto& slot : json) {
        Slot s;
        if (!slot.is_array()) {
            ++skipped;
        } else {
            for (const auto& entry : slot) {
                if (auto e = readEntry(entry)) s.entries.push_back(*e);
                else ++skipped;
            }
        }
        // An unreadable slot is still added, empty, because the position is the scene's id: in
        // [[a], 5, [b]] the entry b stays with scene 3.
        record.slots_.push_back(std::move(s));
    }
    return record;
}

nlohmann::json LayoutSlots::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Slot& s : slots_) out.push_back(slotJson(s.entries));
    return out;
}

const std::vector<LayoutEntry>& LayoutSlots::slot(int level) const {
    if (level < 1 || level > static_cast<int>(slots_.size())) return kNoEntries;
    return slots_[level - 1].entries;
}

void LayoutSlots::extendTo(int level) {
    // Only ever grows; resizing to a lower level would drop the layouts of later scenes.
    if (level > static_cast<int>(slots_.size())) slots_.resize(static_cast<size_t>(level));
}

void LayoutSlots::setSlot(int level, std::vector<LayoutEntry> entries) {
    if (level < 1) return;
    extendTo(level);
    Slot& s = slots_[level - 1];
    s.entries = std::move(entries);
    // Whatever changes a slot's entries must clear its text, or text() would go on giving out the
    // old encoding.
    s.text.clear();
}

void LayoutSlots::translateStickers(const std::function<std::optional<int>(int, int)>& numberAt) {
    for (Slot& s : slots_) {
        for (LayoutEntry& e : s.entries)
            if (auto number = numberAt(e.setID, e.stickerID)) e.stickerID = *number;
        s.text.clear();
    }
}

std::string LayoutSlots::text() {
    std::string out = "[";
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        // Even a slot without entries encodes to "[]", so an empty text can only mean that it is
        // not encoded yet.
        if (s.text.empty()) s.text = slotJson(s.entries).dump();
        if (i) out += ',';
        out += s.text;
    }
    return out + "]";
}

}  // namespace tb
