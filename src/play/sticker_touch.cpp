// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/sticker_touch.h"

#include <algorithm>
#include <cmath>

#include "play/play_scene.h"

namespace tb {

namespace {

// Downward travel, in content units, that a finger on no sticker must exceed before it pulls one
// out of the tray.
constexpr double kPullDistance = 4;
// With a sticker held, travel beyond this on either axis ends the hold; with none held only
// sideways travel counts, against the larger limit below.
constexpr double kHoldCancelHeld = 7;
constexpr double kHoldCancelFree = 10;
constexpr double kPickupSoundDistance = 8;
constexpr double kPlacedStartScale = 0.35;
constexpr double kScaleInMs = 100;
constexpr double kShrinkMs = 100;
// Delete zone, measured from the top of the visible screen.
constexpr double kShownStickerEdge = 130, kShownFinger = 70;
// The zone is shallower while the tray is hidden, so stickers can rest higher on the screen then.
constexpr double kHiddenStickerEdge = 80, kHiddenFinger = 25;

}  // namespace

PlacedSticker* StickerTouch::held() { return scene_.heldSticker(); }

void StickerTouch::playSound(SoundId sound, int ch) { app_.sound.playReservedChannel(sound, ch); }

void StickerTouch::reset() {
    dots.clear();
    firstTouch = 0;
}

bool StickerTouch::touchedStickers(const TouchEvent& e) {
    // Ends are handled even while the controls are inactive: a finger lifted
    // then must still give up its dot and the first touch.
    const bool acting = app_.screens.takesInput(Screen::game);
    switch (e.phase) {
        case TouchPhase::began:
            if (acting) began(e);
            break;
        case TouchPhase::moved:
            if (acting) moved(e);
            break;
        case TouchPhase::ended:
        case TouchPhase::cancelled:
            ended(e);
            break;
    }
    // The touch counts as handled in every phase, even when the inactive controls made it do
    // nothing.
    return true;
}

// A finger reported down again, or one the platform has let go of without
// this handler hearing its end, ends here as cancelled where it was last, so
// only fingers that are really down count for the first touch.
void StickerTouch::endLostTouches(const TouchEvent& beginning) {
    // Copied out first, because ended() erases from dots and would upset a loop running over it.
    std::vector<TrackDot> lost;
    for (const TrackDot& d : dots)
        if (d.id == beginning.id || !app_.platform.touch.isDown(d.id)) lost.push_back(d);
    for (const TrackDot& d : lost) ended({d.id, TouchPhase::cancelled, d.x, d.y, d.x, d.y, beginning.timeMs, nullptr});
}

void StickerTouch::began(const TouchEvent& e) {
    // Must precede the push: a finger reported down twice would otherwise have two dots, and a
    // lost first touch would keep firstTouch from being free.
    endLostTouches(e);
    dots.push_back({e.id, e.x, e.y, 0, 0, 0, 0});
    // Each finger is followed wherever it goes, so its lift is never lost
    // even when it leaves the scene's picture.
    if (e.target) app_.platform.touch.capture(e.target, e.id);
    scene_.twoFinger.fingersChanged(dots);
    // Only a finger that lands alone can lead. If A and B are down, A lifts and C lands, dots
    // holds B and C, so nobody leads until all have lifted.
    if (dots.size() == 1 && firstTouch == 0) firstTouch = e.id;
    else scene_.cancelHold();

    if (e.id == firstTouch) {
        beganTouchX = e.x;
        beganTouchY = e.y;
        scene_.tray.scrollBegin(e.x, e.y);
        PlacedSticker* picked = nullptr;
        auto& list = scene_.uiStickersPlaced;
        // The first pass skips locked stickers and the second takes any, so a free sticker wins
        // over a locked one. Each pass runs from the back of the list, where the last picked or
        // placed sticker stands.
        for (int pass = 0; pass < 2 && !picked; ++pass)
            for (auto it = list.rbegin(); it != list.rend() && !picked; ++it)
                if ((pass == 1 || !(*it)->locked) && (*it)->contains(e.x, e.y)) picked = it->get();
        if (picked) pick(*picked);
    }
    if (dots.size() > 1) scene_.cancelHold();
}

void StickerTouch::pick(PlacedSticker& s) {
    Platform& p = app_.platform;
    for (int ch : {s.soundOne, s.soundTwo})
        if (ch > 0) {
            p.audio.stop(ch);
            p.audio.setVolume(ch, 1);
        }
    // Done before the position, scale and rotation are read below as the baselines of this touch.
    if (s.animating()) scene_.resetStickerAnim(s);

    auto& list = scene_.uiStickersPlaced;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& q) { return q.get() == &s; });
    // Only the owning pointer moves to the back of the list; the sticker stays at its address, so
    // s remains valid through the erase.
    std::unique_ptr<PlacedSticker> owned = std::move(*it);
    list.erase(it);
    list.push_back(std::move(owned));
    // Counted from 1, as 0 means none: in a list of five the picked sticker, now last, is number
    // 5.
    scene_.selectedSticker = static_cast<int>(list.size());

    if (!s.locked) app_.layers.dragGroup->insert(s.image);
    // follow() adds the finger's travel to this start, and ended() compares scale and rotation
    // with these values to tell a tap from a change.
    s.startX = s.prevX = s.image->x;
    s.startY = s.prevY = s.image->y;
    s.prevScale = s.image->xScale;
    s.prevRotation = s.image->rotation;
    s.playedPickupSound = false;
    s.triedToDrag = false;
    scene_.showLockIconFor(&s);
    scene_.tray.layOutCloseControl();
    scene_.setNameLabel(&s);
    scene_.startHold(s);
}

void StickerTouch::moved(const TouchEvent& e) {
    for (auto& d : dots)
        if (d.id == e.id) {
            d.x = e.x;
            d.y = e.y;
        }
    scene_.twoFinger.moved(dots);

    PlacedSticker* s = held();
    // A locked sticker does not follow the finger; the attempt is only reported, with the travel
    // so far.
    if (s && s->locked && e.id == firstTouch) scene_.badges.triedToDrag(*s, e.x - beganTouchX, e.y - beganTouchY);
    if (s && !s->animating() && !s->locked && !scene_.popRunning()) {
        if (e.id == firstTouch) follow(*s, e);
        // Running tweens are passed along because a sticker fresh from the tray can still be
        // growing from 0.35 to 1.
        s->setRestPose(app_.platform.tweens.heading(s->image));
        scene_.twoFinger.keepCentre();
        // Travel is measured from this finger's own start, so a second finger can set off the
        // sound too, but it plays once per pick-up.
        if ((std::abs(e.x - e.xStart) > kPickupSoundDistance || std::abs(e.y - e.yStart) > kPickupSoundDistance) &&
            !s->playedPickupSound) {
            playSound(app_.sound.named.selectStickerSound, channel::pickUp);
            s->playedPickupSound = true;
        }
    }

    // Pulling, ending the hold by travel and scrolling belong to the first finger alone.
    if (e.id != firstTouch) return;
    const double down = e.y - beganTouchY, sideways = std::abs(e.x - beganTouchX);
    // Steeper than sideways means a pull: 6 down and 5 across pulls, while 6 down and 7 across
    // goes on to scroll the strip.
    const bool pull = !held() && down >= sideways && down > kPullDistance;
    if (pull) {
        // Placing a sticker makes it the held one, which ends the loop, so one pull yields one
        // sticker. Nothing is taken while the tray layer slides.
        for (auto& slot : scene_.tray.slots()) {
            if (held() || scene_.tray.isSliding()) break;
            if (&slot == scene_.tray.slotAt(e.x, e.y)) placeFromTray(slot);
        }
        return;
    }
    const double dx = std::abs(e.x - beganTouchX), dy = std::abs(e.y - beganTouchY);
    if ((held() && (dx > kHoldCancelHeld || dy > kHoldCancelHeld)) || (!held() && dx > kHoldCancelFree))
        scene_.cancelHold();
    // Passing that a sticker is held makes the tray let go of its strip instead of following.
    scene_.tray.scrollFollow(e.x, e.y, held() != nullptr);
}

void StickerTouch::follow(PlacedSticker& s, const TouchEvent& e) {
    if (!s.flippedX) s.flippedX = s.startX;
    const double cx = s.startX + e.x - beganTouchX, cy = s.startY + e.y - beganTouchY;
    const double reach = app_.state.dragDistance;
    // The sticker stays put until the finger has gone further than the reach on one axis, then
    // takes up the full offset at once. With a reach of 5, a finger 6 to the right moves it by 6;
    // once dragging it follows even back inside the reach.
    if (std::abs(cx - s.startX) > reach || std::abs(cy - s.startY) > reach || s.dragging) {
        s.image->x = cx;
        s.image->y = cy;
        s.dragging = true;
    }
    // Turning is left out while a second finger is down. It runs before the reversal check below,
    // so it still measures from the previous reversal point.
    if (dots.size() <= 1) turn(s);
    const double x = s.image->x;
    if (x > s.prevX) s.dragDirection = "right";
    else if (x < s.prevX) s.dragDirection = "left";
    // A reversal restarts the turning distance. Dragged from 100 to 160 and back to 158, the
    // sticker next turns only beyond flipDistance left of 158.
    if (!s.prevDragDirection.empty() && s.prevDragDirection != s.dragDirection) s.flippedX = x;
    s.prevX = x;
    s.prevDragDirection = s.dragDirection;
}

// A sticker faces the way it is dragged once it is far enough past the point
// where the drag began or last reversed.
void StickerTouch::turn(PlacedSticker& s) {
    // Needs flippedX to be set, which follow() sees to before calling.
    const double r = *s.flippedX, x = s.image->x, far = app_.state.flipDistance;
    const bool leftOfR = x < r - far, rightOfR = x > r + far;
    auto flip = [&] {
        s.image->xScale = -s.image->xScale;
        s.image->rotation = s.image->rotation == 0 ? 0 : -s.image->rotation;  // no "-0" in the saved file
    };
    // A positive xScale shows the picture facing its own direction, a negative one the mirror
    // image. A "left" sticker with its point at 200 and a distance of 10 is mirrored at x 215, and
    // a tilt of 15 becomes -15.
    if ((leftOfR && s.direction == "left") || (rightOfR && s.direction == "right")) {
        if (s.image->xScale < 0) flip();
    } else if ((rightOfR && s.direction == "left") || (leftOfR && s.direction == "right")) {
        if (s.image->xScale >= 0) flip();
    }
}

void StickerTouch::placeFromTray(TraySlot& slot) {
    const StickerRecord* record = app_.stickerDetails.find(slot.setID, slot.stickerID);
    if (!record) return;
    // The slot's picture stays invisible while its sticker is out; ended() fades it back in
    // through the sticker's id.
    slot.image->alpha = 0;
    const Bounds b = slot.image->contentBounds();

    auto s = makePlacedSticker(app_, *record, slot.setID, slot.stickerID, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    s->id = slot.index;
    // Taken before the move into the list; it refers to the sticker itself, not to the pointer, so
    // it stays valid.
    PlacedSticker& placed = *s;
    scene_.uiStickersPlaced.push_back(std::move(s));
    app_.layers.dragGroup->insert(placed.image);
    scene_.selectedSticker = static_cast<int>(scene_.uiStickersPlaced.size());

    placed.image->xScale = placed.image->yScale = kPlacedStartScale;
    app_.platform.tweens.to(placed.image, {.xScale = 1, .yScale = 1}, kScaleInMs, Easing::linear);

    scene_.showLockIconFor(&placed);
    scene_.tray.layOutCloseControl();
    scene_.setNameLabel(&placed);
    playSound(app_.sound.named.selectStickerSound, channel::pickUp);
    placed.playedPickupSound = true;  // once per pull: it has just played
    app_.sound.playStickerName(record->name);
    scene_.hint.stickerPlaced();

    // These counts decide the order of the favourites category.
    app_.saved.favoriteSavedData.countPull({placed.setID, placed.stickerID});
    app_.logAnalyticEvent("addSticker", {{"sticker", record->desc}});
}

bool StickerTouch::inDeleteZone(const PlacedSticker& s, const TouchEvent& e) const {
    const double top = app_.screen.screenTopY;
    const double lowerEdge = s.image->y + s.halfDrawnHeight();
    // Either the sticker's lower edge or the finger is enough. With the top at 0, a sticker at y
    // 90 with half height 30 has its edge at 120: inside the zone while the tray shows, outside
    // the 80 limit while it is hidden.
    if (scene_.trayVisible) return lowerEdge < top + kShownStickerEdge || e.y < top + kShownFinger;
    return lowerEdge < top + kHiddenStickerEdge || e.y < top + kHiddenFinger;
}

void StickerTouch::deleteSticker(PlacedSticker& s) {
    scene_.showLockIconFor(nullptr);
    scene_.setNameLabel(nullptr);
    playSound(app_.sound.named.deleteStickerSound, channel::drop);
    auto& list = scene_.uiStickersPlaced;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& q) { return q.get() == &s; });
    // The picture has to outlive its sticker for the shrink, so its handle is kept before the
    // erase destroys s. Callers must not touch s afterwards.
    Obj image = (*it)->image;
    list.erase(it);
    app_.platform.tweens.cancelAll(image);
    app_.platform.tweens.to(image, {.xScale = 0.01, .yScale = 0.01}, kShrinkMs, Easing::inExpo, [this, image] {
        image->destroy();
        scene_.layout.saveStickers();
    });
    scene_.selectedSticker = 0;
}

void StickerTouch::ended(const TouchEvent& e) {
    auto dot = std::find_if(dots.begin(), dots.end(), [&](const TrackDot& d) { return d.id == e.id; });
    // A finger without a dot has already been ended, so a repeated end does nothing.
    if (dot == dots.end()) return;
    scene_.cancelHoldTimer();
    // Erased before swipeRule() is given the number of fingers left, which must be 0 for a swipe.
    dots.erase(dot);
    scene_.twoFinger.fingersChanged(dots);

    if (e.id == firstTouch) {
        scene_.hideHoldRing();
        scene_.tray.scrollRelease();
        if (PlacedSticker* s = held()) {
            s->dragging = false;
            s->flippedX.reset();
            s->prevDragDirection.clear();
            if (s->id > 0) scene_.tray.fadeInSlot(s->id);
            if (!s->locked) app_.layers.placedStickersGroup->insert(s->image);
            bool deleted = false;
            // Once deleted, s points at nothing; the flag keeps the lines below from reading it.
            if (inDeleteZone(*s, e)) {
                deleteSticker(*s);
                deleted = true;
            } else {
                const bool near = std::abs(e.x - beganTouchX) < app_.state.animationDistance &&
                                  std::abs(e.y - beganTouchY) < app_.state.animationDistance;
                // Turning to face the drag only changes the sign of xScale, so a mirrored sticker
                // still counts as unscaled.
                const bool untransformed = (s->image->xScale == s->prevScale || s->image->xScale == -s->prevScale) &&
                                           s->image->rotation == s->prevRotation;
                if (near && untransformed && !s->locked && !s->stopAnim) scene_.animateStartSticker(*s, e);
            }
            if (!deleted && !s->locked) {
                // Comes after the tap test, so a tap that started an animation makes no drop
                // sound.
                if (!s->animating()) playSound(app_.sound.named.dropStickerSound, channel::drop);
                s->prevScale = s->image->xScale;
                s->prevRotation = s->image->rotation;
                // A sticker freed by the hold skips its animation for that one release only.
                s->stopAnim = false;
            }
            scene_.selectedSticker = 0;
            scene_.layout.saveStickers();
        } else {
            scene_.tray.swipeRule(beganTouchX, beganTouchY, e.x, e.y, dots.size());
            scene_.trayTapped(beganTouchX, beganTouchY, e.x, e.y);
        }
        firstTouch = 0;
        // Cleared only after swipeRule() has read it, so a press of the close control cannot also
        // count as a swipe.
        scene_.closeButtonPressed = false;
    }
    if (app_.screens.is(Screen::game)) scene_.establishLayerOrder();
}

}  // namespace tb
