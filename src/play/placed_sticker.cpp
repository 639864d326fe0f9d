// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/placed_sticker.h"

#include "core/app.h"

namespace tb {

// Fills a new sticker from its catalogue record and hands ownership to the caller, leaving the
// tray slot `id` at 0 and the image not yet inserted into a layer.
std::unique_ptr<PlacedSticker> makePlacedSticker(const App& app, const StickerRecord& record, int setID, int stickerID,
                                                 double x, double y) {
    auto s = std::make_unique<PlacedSticker>();
    s->image = newImage(app.asset("Images/sticker" + record.name + ".png"), record.w, record.h);
    s->image->name = "sticker" + record.name;
    s->image->x = x;
    s->image->y = y;
    s->setID = setID;
    s->stickerID = stickerID;
    s->w = record.w;
    s->h = record.h;
    s->scaleMin = record.scaleMin;
    s->scaleMax = record.scaleMax;
    s->direction = record.direction;
    s->startX = s->prevX = x;
    s->startY = s->prevY = y;
    // Copies the pose from the image, so it must come after the image's x and y are set.
    s->setRestPose();
    return s;
}

}  // namespace tb
