// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/lock_badges.h"

#include <cmath>

#include "play/sticker_wiggle.h"

namespace tb {

namespace {

// Stickers' pictures seldom fill their corners: the badge stands this share of
// the sticker's size in from its top right corner, on the drawing.
constexpr double kInset = 0.28;
constexpr double kDragTries = 10;   // how far a finger goes before it counts as a drag
const Wiggle kCantMove{.degrees = 6, .swings = 2, .swingMs = 60};

}  // namespace

void LockBadges::follow(const PlacedStickers& stickers) {
    std::map<const PlacedSticker*, Obj> kept;
    for (const auto& s : stickers) {
        if (!s->locked || s->image->isDestroyed()) continue;
        auto it = badges_.find(s.get());
        Obj badge;
        if (it != badges_.end()) {
            badge = it->second;
            badges_.erase(it);
        } else {
            badge = newImage(app_.asset(kPicture), kSize, kSize);
            badge->name = "lockBadge";
        }
        place(*s, badge);
        kept[s.get()] = badge;
    }
    for (auto& [sticker, badge] : badges_) badge->destroy();
    badges_ = std::move(kept);
}

// On the sticker's top right corner as it is drawn, upright on it: the badge
// shares its parent and lies directly above it in that group.
void LockBadges::place(const PlacedSticker& s, const Obj& badge) {
    DisplayObject* parent = s.image->parent();
    if (!parent) return;
    const auto& siblings = parent->children();
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != s.image) ++at;
    if (at + 1 >= siblings.size() || siblings[at + 1] != badge) parent->insertAt(at + 1, badge);

    const Bounds r = s.image->localRect();
    const Vec2 corner = s.image->localTransform().apply({r.xMax - kInset * r.width(), r.yMin + kInset * r.height()});
    badge->x = corner.x;
    badge->y = corner.y;
    badge->rotation = s.image->rotation;
    badge->xScale = badge->yScale = std::abs(s.image->yScale);
    badge->alpha = s.image->alpha;
}

void LockBadges::triedToDrag(PlacedSticker& s, double dx, double dy) {
    if (s.triedToDrag || std::hypot(dx, dy) < kDragTries) return;
    s.triedToDrag = true;
    wiggle(app_.platform.tweens, s.image, s.initRotation, kCantMove);
    app_.sound.playReservedChannel(app_.sound.named.unlockStickerSound, channel::unlock);
}

void LockBadges::destroy() {
    for (auto& [sticker, badge] : badges_) badge->destroy();
    badges_.clear();
}

}  // namespace tb
