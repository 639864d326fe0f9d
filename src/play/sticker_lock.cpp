// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/sticker_lock.h"

#include "play/bar_parts.h"
#include "play/play_scene.h"

namespace tb {

namespace {

constexpr double kHoldMs = 3000;
constexpr double kRingSize = 20;
constexpr double kRingOffsetX = 0.25, kRingOffsetY = 0.5;  // from the lock control's centre
constexpr double kRingFadeInMs = 100, kRingFadeOutMs = 700;
constexpr double kHalfFillMs = 1500;
constexpr double kEmptyDelayMs = 350, kEmptyMs = 350;
// The mask turned half round hides its half ring; upright it shows it.
constexpr double kRightEmpty = 180, kLeftEmpty = -180;
constexpr double kPopScale = 1.5, kPopHalfMs = 100;
constexpr double kIconPopScale = 2, kIconRestScale = 0.95, kIconPopMs = 200;

}  // namespace

void StickerLock::build() {
    const double x = app_.screen.safeLeftX + 140;
    lockControl = bar::newHitArea(app_, "lock", x);
    lockIcon = bar::newIcon(app_, "Images/UI/lock.png", "lockIcon", x);
    unlockIcon = bar::newIcon(app_, "Images/UI/unlock.png", "unlockIcon", x);
    iconShown_ = false;

    lockRing = newGroup();
    lockRing->name = "lockGroup";
    lockRing->x = x + kRingOffsetX;
    lockRing->y = app_.screen.safeTopY + bar::kLineY + kRingOffsetY;
    lockRing->alpha = 0;
    const auto half = [this](const std::string& name, double xScale, double maskRotation) {
        Obj ring = newImage(app_.asset("Images/UI/threeSecondCircleBar.png"), kRingSize, kRingSize);
        ring->name = name;
        ring->tint = app_.state.uiRGB;
        ring->xScale = xScale;
        ring->mask = Mask{app_.asset("Images/UI/threeSecondCircleBarMask.png"), kRingSize, kRingSize};
        ring->mask->rotation = maskRotation;
        app_.platform.prepareMask(ring->mask->image);
        lockRing->insert(ring);
        return ring;
    };
    lockBarLeft = half("lockBarLeft", 1, kLeftEmpty);
    lockBarRight = half("lockBarRight", -1, kRightEmpty);
    app_.platform.stage->insert(lockRing);
}

void StickerLock::destroy() {
    app_.platform.timers.cancel(holdTimer);
    holdTimer = 0;
    for (TweenId t : {ringFade_, rightMask_, leftMask_, stickerPop}) app_.platform.tweens.cancel(t);
    ringFade_ = rightMask_ = leftMask_ = stickerPop = 0;
    if (lockBarLeft && lockBarLeft->mask) app_.platform.releaseMask(lockBarLeft->mask->image);
    for (const Obj& o : {lockControl, lockIcon, unlockIcon, lockRing})
        if (o) o->destroy();
    lockControl = lockIcon = unlockIcon = lockRing = lockBarLeft = lockBarRight = nullptr;
    iconShown_ = false;
}

void StickerLock::raiseRing() {
    if (lockRing) lockRing->toFront();
}

void StickerLock::raiseIcons() {
    for (const Obj& o : {lockIcon, unlockIcon})
        if (o) o->toFront();
}

void StickerLock::raiseControl() {
    if (lockControl) lockControl->toFront();
}

// ---- Lock icons ------------------------------------------------------------------

// An icon interrupted in its pop rests at the size the pop ends at.
void StickerLock::settleIcon(const Obj& icon) {
    app_.platform.tweens.cancelAll(icon);
    if (icon->xScale > 1) icon->xScale = icon->yScale = kIconRestScale;
    icon->alpha = 0;
}

void StickerLock::showIconFor(const PlacedSticker* sticker) {
    if (!lockIcon) return;
    settleIcon(lockIcon);
    settleIcon(unlockIcon);
    iconShown_ = sticker != nullptr;
    if (sticker) (sticker->locked ? lockIcon : unlockIcon)->alpha = 1;
}

void StickerLock::popIcon(const PlacedSticker& s) {
    showIconFor(&s);
    Obj icon = s.locked ? lockIcon : unlockIcon;
    Tweens& tweens = app_.platform.tweens;
    tweens.to(icon, {.xScale = kIconPopScale, .yScale = kIconPopScale, .alpha = 1}, kIconPopMs, Easing::inExpo);
    tweens.to(icon, {.xScale = kIconRestScale, .yScale = kIconRestScale}, kIconPopMs, Easing::outExpo, nullptr,
              kIconPopMs);
}

// ---- The hold ----------------------------------------------------------------------

void StickerLock::cancelRingTweens() {
    for (TweenId t : {ringFade_, rightMask_, leftMask_}) app_.platform.tweens.cancel(t);
    ringFade_ = rightMask_ = leftMask_ = 0;
}

// The ring fills, right half first, in exactly the hold's three seconds.
void StickerLock::startHold(PlacedSticker&) {
    if (!lockRing) return;
    Platform& p = app_.platform;
    p.timers.cancel(holdTimer);
    holdTimer = p.timers.after(kHoldMs, [this] {
        holdTimer = 0;
        holdCompleted();
    });
    cancelRingTweens();
    ringFade_ = p.tweens.to(lockRing, {.alpha = 1}, kRingFadeInMs, Easing::outExpo);
    lockBarRight->mask->rotation = kRightEmpty;
    lockBarLeft->mask->rotation = kLeftEmpty;
    rightMask_ = p.tweens.to(lockBarRight, {.maskRotation = 0}, kHalfFillMs, Easing::linear);
    leftMask_ = p.tweens.to(lockBarLeft, {.maskRotation = 0}, kHalfFillMs, Easing::linear, nullptr, kHalfFillMs);
}

void StickerLock::cancelHoldTimer() {
    app_.platform.timers.cancel(holdTimer);
    holdTimer = 0;
}

void StickerLock::hideRing() {
    if (!lockRing) return;
    Tweens& tweens = app_.platform.tweens;
    cancelRingTweens();
    ringFade_ = tweens.to(lockRing, {.alpha = 0}, kRingFadeOutMs, Easing::outExpo);
    rightMask_ = tweens.to(lockBarRight, {.maskRotation = kRightEmpty}, kEmptyMs, Easing::linear, nullptr, kEmptyDelayMs);
    leftMask_ = tweens.to(lockBarLeft, {.maskRotation = kLeftEmpty}, kEmptyMs, Easing::linear);
}

void StickerLock::cancelHold() {
    cancelHoldTimer();
    hideRing();
}

// The finger stayed still on the sticker for the whole hold: its lock turns
// over while the finger is still down.
void StickerLock::holdCompleted() {
    hideRing();
    PlacedSticker* s = scene_.heldSticker();
    if (!s) return;
    if (!turnLock(*s, app_.layers.dragGroup)) {
        s->stopAnim = true;  // this touch's release must not animate it
        popSticker(*s);
    }
    popIcon(*s);
    scene_.tray.layOutCloseControl();
}

// Locks a free sticker beneath the others, or frees a locked one into
// `freedInto`, with the matching sound; returns whether it is locked now.
// (The pack's names are the other way round: "lockStickerSound" is the
// release, on the tray's channel.)
bool StickerLock::turnLock(PlacedSticker& s, const Obj& freedInto) {
    s.locked = !s.locked;
    if (s.locked) {
        app_.sound.playReservedChannel(app_.sound.named.unlockStickerSound, channel::unlock);
        app_.layers.bgStickersGroup->insert(s.image);
    } else {
        app_.sound.playReservedChannel(app_.sound.named.lockStickerSound, channel::tray);
        freedInto->insert(s.image);
    }
    return s.locked;
}

// A sticker let out of its lock swells to half as big again and back.
void StickerLock::popSticker(PlacedSticker& s) {
    Tweens& tweens = app_.platform.tweens;
    Obj image = s.image;
    const double restX = s.initXScale, restY = s.initYScale;
    tweens.cancel(stickerPop);
    stickerPop = tweens.to(image, {.xScale = restX * kPopScale, .yScale = restY * kPopScale}, kPopHalfMs,
                           Easing::outExpo, [this, image, restX, restY] {
                               stickerPop = app_.platform.tweens.to(image, {.xScale = restX, .yScale = restY},
                                                                    kPopHalfMs, Easing::inExpo,
                                                                    [this] { stickerPop = 0; });
                           });
}

// ---- The lock control ------------------------------------------------------------

void StickerLock::lockPressed() {
    cancelHold();
    PlacedSticker* s = scene_.lockTextSelected;
    if (!s) return;
    turnLock(*s, app_.layers.placedStickersGroup);
    popIcon(*s);
    scene_.tray.layOutCloseControl();
    // No touch of the play area follows to save it: the lock is kept now.
    scene_.layout.saveStickers();
}

}  // namespace tb
