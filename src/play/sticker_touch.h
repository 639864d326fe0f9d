// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The play area's touch handler: pulling stickers out of the tray, picking
// placed stickers up, dragging them (turning them to face the way they move),
// dropping them, deleting them on the tray band and tapping them.
#include <vector>

#include "core/app.h"
#include "play/placed_sticker.h"
#include "play/tray.h"
#include "play/two_finger.h"

namespace tb {

class PlayScene;


class StickerTouch {
public:
    StickerTouch(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

    // Attached to the scene background; takes every touch that reaches it.
    bool touchedStickers(const TouchEvent& event);
    // Forgets every finger (teardown).
    void reset();

    std::vector<TrackDot> dots;
    int firstTouch = 0;  // 0: none
    double beganTouchX = 0, beganTouchY = 0;

private:
    void endLostTouches(const TouchEvent& beginning);
    void began(const TouchEvent& e);
    void moved(const TouchEvent& e);
    void ended(const TouchEvent& e);
    void pick(PlacedSticker& s);
    void placeFromTray(TraySlot& slot);
    void follow(PlacedSticker& s, const TouchEvent& e);
    void turn(PlacedSticker& s);
    bool inDeleteZone(const PlacedSticker& s, const TouchEvent& e) const;
    void deleteSticker(PlacedSticker& s);
    PlacedSticker* held();
    void playSound(SoundId sound, int channel);

    App& app_;
    PlayScene& scene_;
};

}  // namespace tb
