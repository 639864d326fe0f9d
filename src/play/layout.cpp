#include "play/layout.h"

#include <cmath>

#include "play/play_scene.h"
#include "save/saved_records.h"

namespace tb {

nlohmann::json StickerLayout::entryFor(const PlacedSticker& s) {
    // An animating sticker is written where it rests, never where its animation has it.
    const bool resting = !s.animating();
    return {{"setID", s.setID},
            {"stickerID", s.stickerID},
            {"w", s.w},
            {"h", s.h},
            {"x", resting ? s.image->x : s.initX},
            {"y", resting ? s.image->y : s.initY},
            {"rotation", resting ? s.image->rotation : s.initRotation},
            {"scale", resting ? s.image->xScale : s.initXScale},
            {"locked", s.locked}};
}

nlohmann::json* StickerLayout::slot() {
    nlohmann::json& slots = app_.saved.stickerSavedData;
    const int level = app_.state.currentLevel;
    if (!slots.is_array() || level < 1) return nullptr;
    while (static_cast<int>(slots.size()) < level) slots.push_back(nlohmann::json::array());
    return &slots[level - 1];
}

void StickerLayout::saveStickers() {
    // A scene already left has no stickers; writing would empty its slot.
    if (!scene_.isOpen()) return;
    // The end of every timed motion and spin writes again. A sticker standing
    // still in an animation with no motion would hold every write back until
    // it is touched, so it does not.
    for (const auto& s : scene_.uiStickersPlaced)
        if (s->animating() && !s->standsStill()) return;
    nlohmann::json* target = slot();
    if (!target) return;
    nlohmann::json entries = unknownEntries_;
    for (const auto& s : scene_.uiStickersPlaced) entries.push_back(entryFor(*s));
    *target = std::move(entries);
    app_.saved.layoutSlotChanged(static_cast<size_t>(app_.state.currentLevel - 1));
    app_.saved.save();
}

void StickerLayout::recreateSavedStickers() {
    unknownEntries_ = nlohmann::json::array();
    nlohmann::json* entries = slot();
    if (!entries || !entries->is_array()) return;
    for (const auto& entry : *entries) {
        const auto setID = entry.is_object() ? readCounter(entry.value("setID", nlohmann::json())) : std::nullopt;
        const auto stickerID =
            entry.is_object() ? readCounter(entry.value("stickerID", nlohmann::json())) : std::nullopt;
        const StickerRecord* record =
            setID && stickerID ? app_.stickerDetails.find(static_cast<int>(*setID), static_cast<int>(*stickerID)) : nullptr;
        if (!record) {
            app_.print("Saved sticker " + entry.dump() + " is not in the catalogue; kept but not shown");
            unknownEntries_.push_back(entry);
            continue;
        }
        auto number = [&](const char* key, double fallback) {
            auto it = entry.find(key);
            return it != entry.end() && it->is_number() ? it->get<double>() : fallback;
        };
        auto s = makePlacedSticker(app_, *record, static_cast<int>(*setID), static_cast<int>(*stickerID),
                                   number("x", app_.screen.halfW), number("y", app_.screen.halfH));
        s->image->rotation = number("rotation", 0);
        const double scale = number("scale", 1);
        s->image->xScale = scale;
        s->image->yScale = std::abs(scale);
        const auto locked = entry.find("locked");
        s->locked = locked != entry.end() && locked->is_boolean() && locked->get<bool>();
        s->prevScale = s->image->xScale;
        s->prevRotation = s->image->rotation;
        s->setRestPose();
        app_.layers.placedStickersGroup->insert(s->image);
        scene_.uiStickersPlaced.push_back(std::move(s));
    }
}

}  // namespace tb
