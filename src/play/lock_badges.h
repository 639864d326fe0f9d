// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A small padlock on every locked sticker, drawn just above it and turning
// and scaling with it; and the "can't move" wiggle, with the lock sound, of a
// locked sticker a child tries to drag.
#include <map>

#include "core/app.h"
#include "play/placed_sticker.h"

namespace tb {

class LockBadges {
public:
    explicit LockBadges(App& app) : app_(app) {}

    // Every frame: a badge for each locked sticker, on its top corner; none
    // for the others.
    void follow(const PlacedStickers& stickers);
    // The finger holding a locked sticker has moved this far from where it
    // came down: past a small distance, once a touch, the sticker wiggles.
    void triedToDrag(PlacedSticker& sticker, double dx, double dy);
    void destroy();

    // Badge picture and its size on a sticker at scale 1.
    static constexpr const char* kPicture = "Images/UI/lockBadge.png";
    static constexpr double kSize = 18;

private:
    void place(const PlacedSticker& sticker, const Obj& badge);
    App& app_;
    std::map<const PlacedSticker*, Obj> badges_;
};

}  // namespace tb
