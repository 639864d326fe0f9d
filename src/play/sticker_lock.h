// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Locking a placed sticker in place: by the bar's lock control, or by holding
// the sticker still for three seconds while a ring around the lock control
// fills. A locked sticker lies beneath the others in bgStickersGroup and is
// not moved, turned, scaled or animated. The lock icons on the bar show the
// state of the sticker named on the label.
#include "core/app.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "play/placed_sticker.h"

namespace tb {

class PlayScene;

class StickerLock {
public:
    StickerLock(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

    // The lock control, its icons and the ring (first loading slice).
    void build();
    void destroy();
    // Layer order: the ring, then the lock control and (after the scene's
    // label) the icons.
    void raiseRing();
    void raiseIcons();
    // The hit area goes above every other bar area, so it is offered a touch first.
    void raiseControl();

    // ---- Lock icons ----
    // Shows the icon of the sticker's state, or hides both (null).
    void showIconFor(const PlacedSticker* sticker);
    bool iconShowing() const { return iconShown_; }

    // ---- The three-second hold ----
    void startHold(PlacedSticker& sticker);
    void cancelHold();       // timer and ring
    void cancelHoldTimer();
    void hideRing();
    bool popRunning() const { return stickerPop != 0; }

    // ---- The lock control ----
    // Toggles the lock of the label's sticker, if any.
    void lockPressed();

    Obj lockControl;          // hit area "lock"
    Obj lockIcon, unlockIcon;
    Obj lockRing;             // the two half rings
    Obj lockBarLeft, lockBarRight;
    TimerId holdTimer = 0;
    TweenId stickerPop = 0;

private:
    void holdCompleted();
    bool turnLock(PlacedSticker& s, const Obj& freedInto);
    void popSticker(PlacedSticker& s);
    void popIcon(const PlacedSticker& s);
    void cancelRingTweens();
    void settleIcon(const Obj& icon);

    App& app_;
    PlayScene& scene_;
    bool iconShown_ = false;
    TweenId ringFade_ = 0, rightMask_ = 0, leftMask_ = 0;
};

}  // namespace tb
