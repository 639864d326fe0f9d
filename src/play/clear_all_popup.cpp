// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/clear_all_popup.h"

#include <algorithm>
#include <cmath>

#include "particles/particles.h"
#include "play/play_scene.h"

namespace tb {

namespace {

// Runs the popup from the erase control to its removal. erasePressed holds input and builds or
// reuses the group; opening it switches the screen, attaches one shared touch listener and gives
// input back after a delay. A touch then clears the stickers, closes the popup or does nothing.
// Closing holds input again, detaches the listener and fades the group, whose end destroys it.
// Each hold relies on a later timer to release it, so the two must stay paired.
constexpr double kShiftDown = 20;  // the popup's centre lies this far below the screen's
constexpr double kFadeMs = 1100;
constexpr double kInactiveMs = 500;
constexpr double kShrinkMs = 100, kClearedAfterMs = 105;
// The box, measured from the popup's centre: a backdrop touch beyond it closes.
constexpr double kBoxHalfWidth = 110, kBoxAbove = 65, kBoxBelow = 85;
constexpr double kButtonScale = 0.67, kBadgeScale = 0.75;
const Color kGreen = Color::rgb255(0, 190, 0), kRed = Color::rgb255(255, 0, 0);
const Color kQuestionColour = Color::rgb255(34, 52, 74), kLabelColour{1, 1, 1, 1};

}  // namespace

// Remembers each timer so that destroy can cancel it: the callbacks capture `this` and must not
// run after the popup is gone. Ids of timers that have fired stay listed until then.
void ClearAllPopup::later(double ms, std::function<void()> fn) {
    timers_.push_back(app_.platform.timers.after(ms, std::move(fn)));
}

void ClearAllPopup::erasePressed() {
    if (scene_.uiStickersPlaced.empty()) return;
    app_.screens.holdInput();
    // Stops a closing fade still under way; its completion would destroy the group that is about
    // to be reused.
    app_.platform.tweens.cancel(fade_);
    fade_ = 0;
    if (confirmationGroup) openConfirmationPopup();  // closed less than its fade ago
    else initConfirmationPopup();
}

// Elements stand relative to the screen's centre; the group carries them
// down to the popup's centre.
Obj ClearAllPopup::addImage(const std::string& path, double w, double h, double x, double y) {
    Obj o = newImage(app_.asset(path), w, h);
    o->x = x;
    o->y = y;
    confirmationGroup->insert(o);
    return o;
}

Obj ClearAllPopup::addText(const std::string& text, double size, double x, double y) {
    Obj o = newText(text, {app_.state.textFont, size, kLabelColour, 0, TextAlign::center});
    o->x = x;
    o->y = y;
    confirmationGroup->insert(o);
    return o;
}

void ClearAllPopup::initConfirmationPopup() {
    confirmationGroup = newGroup();
    confirmationGroup->name = "confirmationGroup";

    backdrop = addImage("Images/UI/fullScreenBlocker.png", 900, 384, 0, 0);
    backdrop->name = "exit";
    // Stretches the backdrop on wide screens only: a visible width of 1080 over a 900-unit picture
    // gives 1.2, and narrower screens keep 1.
    backdrop->xScale = std::max(1.0, app_.screen.visibleWidth / backdrop->width());
    addImage("Images/UI/confirmationBG.png", 228, 168, 0, 0)->name = "confirmationBG";
    // The badge has no listener of its own. Its centre, 112 across and 82 up, lies outside the
    // box, so a touch there that reaches the backdrop closes the popup.
    Obj badge = addImage("Images/UI/parentalGateButton.png", 52, 52, 112, -82);
    badge->name = "closeBadge";
    badge->xScale = badge->yScale = kBadgeScale;
    badge->tint = kRed;
    addImage("Images/UI/upfrontXButtonX.png", 20, 20, 112, -82)->name = "closeBadgeX";

    Obj question = addText("Clear all stickers?", 21, 0, -55);
    question->name = "confirmationText";
    // addText styles everything in the white label colour, so the question is restyled to show on
    // its own background.
    question->setTextStyle({app_.state.textFont, 21, kQuestionColour, 0, TextAlign::center});

    const auto button = [&](const std::string& name, const std::string& label, const Color& tint, double y) {
        Obj b = addImage("Images/UI/roundedButton.png", 304, 84, 0, y);
        b->name = name;
        b->xScale = b->yScale = kButtonScale;
        b->tint = tint;
        addText(label, 30, 0, y)->name = name + "Text";
        return b;
    };
    // 58 apart: the buttons, 56.3 high, keep a thin gap between them.
    yesButton = button("yes", "YES", kGreen, -12);
    noButton = button("no", "NO", kRed, 46);

    confirmationGroup->x = app_.screen.halfW;
    confirmationGroup->y = app_.screen.halfH + kShiftDown;
    app_.platform.stage->insert(confirmationGroup);
    openConfirmationPopup();
}

// Attached on opening and detached on closing, so these three do not respond while the popup fades
// out.
void ClearAllPopup::setHandlers(bool attached) {
    for (const Obj& o : {backdrop, yesButton, noButton}) {
        if (!o) continue;
        if (attached) o->setTouchListener([this](const TouchEvent& e) { return confirmationPopupTouched(e); });
        else o->clearTouchListener();
    }
}

void ClearAllPopup::openConfirmationPopup() {
    app_.screens.show(Screen::confirmation);
    // Needed on reopening, when the group already stands on the stage and other objects may have
    // been inserted above it.
    confirmationGroup->toFront();
    setHandlers(true);
    fade_ = app_.platform.tweens.to(confirmationGroup, {.alpha = 1}, kFadeMs, Easing::outExpo);
    // Input returns after 500 ms, before the 1100 ms fade has ended.
    later(kInactiveMs, [this] { app_.screens.takeInput(); });
}

// The popup takes every touch that reaches it: nothing beneath is touched.
bool ClearAllPopup::confirmationPopupTouched(const TouchEvent& e) {
    if (e.phase != TouchPhase::began || !app_.screens.takesInput(Screen::confirmation))
        return true;
    const Obj& target = e.target;
    if (target == yesButton) {
        app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click);
        deleteStickers();
        closeConfirmationPopup();
    } else if (target == noButton) {
        app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click);
        closeConfirmationPopup();
    } else if (target == backdrop) {
        app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click);
        // Offsets are taken from the popup's centre, and the box reaches further down than up: a
        // touch 80 below the centre leaves the popup open, while 80 above closes it.
        const double dx = e.x - confirmationGroup->x, dy = e.y - confirmationGroup->y;
        if (std::abs(dx) > kBoxHalfWidth || dy < -kBoxAbove || dy > kBoxBelow) closeConfirmationPopup();
    }
    return true;
}

void ClearAllPopup::closeConfirmationPopup() {
    app_.screens.holdInput();
    setHandlers(false);
    app_.screens.show(Screen::game);
    Tweens& tweens = app_.platform.tweens;
    tweens.cancel(fade_);
    // The callback keeps its own reference to the group and clears the members only if they still
    // belong to that group.
    Obj group = confirmationGroup;
    fade_ = tweens.to(group, {.alpha = 0}, kFadeMs, Easing::outExpo, [this, group] {
        fade_ = 0;
        group->destroy();
        if (confirmationGroup == group) confirmationGroup = backdrop = yesButton = noButton = nullptr;
    });
    later(kInactiveMs, [this] { app_.screens.takeInput(); });
}

void ClearAllPopup::deleteStickers() {
    scene_.showLockIconFor(nullptr);
    scene_.tray.layOutCloseControl();
    scene_.setNameLabel(nullptr);

    Platform& p = app_.platform;
    // A sticker held from the tray gives its slot back.
    if (PlacedSticker* held = scene_.heldSticker(); held && held->id > 0) scene_.tray.fadeInSlot(held->id);
    for (auto& s : scene_.uiStickersPlaced) {
        if (s->animating()) scene_.resetStickerAnim(*s);
        // The tween callback holds the image itself, not the sticker, because the list that owns
        // the stickers is cleared shortly afterwards.
        Obj image = s->image;
        // Earlier tweens on the image are cancelled before the shrink starts, so none competes
        // with it over the scale.
        p.tweens.cancelAll(image);
        p.tweens.to(image, {.xScale = 0.01, .yScale = 0.01}, kShrinkMs, Easing::inExpo, [image] { image->alpha = 0; });
    }
    scene_.lock.cancelHold();
    // Nothing is held any more: the finger still down only lifts.
    scene_.selectedSticker = 0;
    // Runs 5 ms after the shrink's planned end, and well before the 500 ms timer set by closing
    // gives input back, so the list is empty by then.
    later(kClearedAfterMs, [this] {
        for (auto& s : scene_.uiStickersPlaced) s->image->destroy();
        scene_.uiStickersPlaced.clear();
        // Must follow the clear: with no stickers listed, no running animation can hold the write
        // back, and the slot keeps only entries the catalogue lacks.
        scene_.layout.saveStickers();
    });
    app_.sound.playReservedChannel(app_.sound.named.deleteAllStickerSound, channel::drop);
    particles_.removeParticles(-1);
}

// Timers and fade are cancelled before the group goes, so no callback reaches the popup or
// destroys the group a second time.
void ClearAllPopup::destroy() {
    for (TimerId t : timers_) app_.platform.timers.cancel(t);
    timers_.clear();
    app_.platform.tweens.cancel(fade_);
    fade_ = 0;
    if (confirmationGroup) confirmationGroup->destroy();
    confirmationGroup = backdrop = yesButton = noButton = nullptr;
}

}  // namespace tb
