// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sticker catalogue: categories (tray tabs) of sticker records, category
// 1 holding references into the others; and the old catalogue of the same
// form, used to translate saved sticker positions into today's numbers.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalogue/sticker_motion.h"

namespace tb {

struct StickerAnimation {
    std::optional<Motion> motion;  // none: sounds only
    Effect effect = Effect::none;
    double duration = 0;     // ms
    double anchorX = 0.5, anchorY = 0.5;
    double particleOffsetX = 0, particleOffsetY = 0;
    std::string sound, soundTwo;  // sticker sound keys or ""
};

struct StickerRecord {
    std::string name;  // the sticker number, as digits
    std::string desc;
    double w = 0, h = 0, trayW = 0, trayH = 0, bgW = 0, bgH = 0;
    double trayScale = 1, scaleMin = 0.5, scaleMax = 2;
    std::string direction = "left";  // "left", "right" or "leftLocked"
    double bubbleOffsetX = 0, bubbleOffsetY = 0;
    std::vector<StickerAnimation> animations;

    // `name` read as a number (0 when it is not one).
    int number() const;
};

struct StickerRef {
    int setID = 0;
    int stickerID = 0;
    bool operator==(const StickerRef&) const = default;
};

struct StickerCategory {
    std::string button;
    std::vector<StickerRef> references;   // category 1 only
    std::vector<StickerRecord> stickers;  // every other category
};

class StickerCatalogue {
public:
    // Reads the catalogue from its JSON form; on a fault returns nothing and
    // sets `error` to a one-line reason.
    static std::optional<StickerCatalogue> fromJson(const nlohmann::json& json, std::string& error);

    // Categories in tray order; setID k is categories()[k - 1].
    std::vector<StickerCategory>& categories() { return categories_; }
    const std::vector<StickerCategory>& categories() const { return categories_; }
    int categoryCount() const { return static_cast<int>(categories_.size()); }

    // The record of category setID whose number equals stickerID (the last
    // such record if several match), or null.
    const StickerRecord* find(int setID, int stickerID) const;
    const StickerRecord* find(const StickerRef& ref) const { return find(ref.setID, ref.stickerID); }

    // What the catalogue named that nothing knows (motions, effects), one
    // line each; the rest of the catalogue reads as if they were not there.
    const std::vector<std::string>& diagnostics() const { return diagnostics_; }

    // Old numbering: the number of the p-th record (from 1) of category setID.
    std::optional<int> numberAtPosition(int setID, int position) const;

    // Every sticker of categories 2 and up, in catalogue order.
    std::vector<StickerRef> allStickers() const;

private:
    std::vector<StickerCategory> categories_;
    std::vector<std::string> diagnostics_;
};

}  // namespace tb
