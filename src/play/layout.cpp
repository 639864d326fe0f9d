// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/layout.h"

#include <algorithm>
#include <cmath>

#include "play/play_scene.h"
#include "save/saved_records.h"

namespace tb {

LayoutEntry StickerLayout::entryFor(const PlacedSticker& s) {
    return {s.setID, s.stickerID, s.w, s.h, s.initX, s.initY, s.initRotation, s.initXScale, s.locked};
}

void StickerLayout::saveStickers() {
    // A scene already left has no stickers; writing would empty its slot.
    if (!scene_.isOpen() || app_.state.currentLevel < 1) return;
    // The end of every timed motion and spin writes again. A sticker standing
    // still in an animation with no motion would hold every write back until
    // it is touched, so it does not.
    for (const auto& s : scene_.uiStickersPlaced)
        if (s->animating() && !s->standsStill()) return;
    Arrangement placed = placedArrangement();
    std::vector<LayoutEntry> entries = unknownEntries_;
    entries.insert(entries.end(), placed.begin(), placed.end());
    app_.saved.stickerSavedData.setSlot(app_.state.currentLevel, std::move(entries));
    app_.saved.save();
    scene_.undo.written(placed);
}

Arrangement StickerLayout::placedArrangement() const {
    Arrangement placed;
    for (const auto& s : scene_.uiStickersPlaced) placed.push_back(entryFor(*s));
    return placed;
}

void StickerLayout::restore(const Arrangement& arrangement) {
    for (auto& s : scene_.uiStickersPlaced) {
        app_.platform.tweens.cancelAll(s->image);
        s->image->destroy();
    }
    scene_.uiStickersPlaced.clear();
    for (const LayoutEntry& entry : arrangement) recreate(entry);
    saveStickers();
}

void StickerLayout::recreateSavedStickers() {
    unknownEntries_.clear();
    for (const LayoutEntry& entry : app_.saved.stickerSavedData.slot(app_.state.currentLevel))
        if (!recreate(entry)) {
            app_.print("Saved sticker " + std::to_string(entry.setID) + "/" + std::to_string(entry.stickerID) +
                       " is not in the catalogue; kept but not shown");
            unknownEntries_.push_back(entry);
        }
}

namespace {

// A saved scale the sticker's own limits could never have given (a file
// edited or broken) is brought within them, mirrored or not: a sticker too
// small to see or too large to shrink back could never be mended by a pinch.
double scaleWithinLimits(double scale, const StickerRecord& record) {
    if (!(record.scaleMin > 0 && record.scaleMin <= record.scaleMax)) return scale;
    return std::copysign(std::clamp(std::abs(scale), record.scaleMin, record.scaleMax), scale);
}

}  // namespace

bool StickerLayout::recreate(const LayoutEntry& entry) {
    const StickerRecord* record = app_.stickerDetails.find(entry.setID, entry.stickerID);
    if (!record) return false;
    auto s = makePlacedSticker(app_, *record, entry.setID, entry.stickerID, entry.x.value_or(app_.screen.halfW),
                               entry.y.value_or(app_.screen.halfH));
    s->image->rotation = entry.rotation;
    s->image->xScale = scaleWithinLimits(entry.scale, *record);
    s->image->yScale = std::abs(s->image->xScale);
    s->locked = entry.locked;
    s->prevScale = s->image->xScale;
    s->prevRotation = s->image->rotation;
    s->setRestPose();
    app_.layers.placedStickersGroup->insert(s->image);
    scene_.uiStickersPlaced.push_back(std::move(s));
    return true;
}

}  // namespace tb
