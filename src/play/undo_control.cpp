// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/undo_control.h"

#include <algorithm>

#include "play/bar_parts.h"
#include "play/play_scene.h"
#include "play/undo_arrow.h"

namespace tb {

void UndoControl::build(double x) {
    hitArea = bar::newHitArea(app_, "undo", x);
    // Drawn at the screen's own density, at least twice the content's.
    const double density = std::max(2.0, app_.platform.screen().contentScale);
    icon = newSnapshot(drawUndoArrow(density), kUndoArrowWidth, kUndoArrowHeight);
    icon->name = "undoIcon";
    icon->x = x;
    icon->y = app_.screen.safeTopY + bar::kLineY;
    icon->alpha = 0;
    app_.platform.stage->insert(icon);
    enabled_ = false;
    revealed_ = false;
}

void UndoControl::destroy() {
    for (const Obj& o : {hitArea, icon})
        if (o) o->destroy();
    hitArea = icon = nullptr;
    history.reset({});
    revealed_ = false;
}

void UndoControl::raise() {
    for (const Obj& o : {hitArea, icon})
        if (o) o->toFront();
}

void UndoControl::reveal(double ms) {
    if (!icon) return;
    revealed_ = true;
    enabled_ = available();
    app_.platform.tweens.to(icon, {.alpha = lookAlpha()}, ms, Easing::outExpo);
}

void UndoControl::attach(const TouchListener& uiTouched) {
    if (hitArea) hitArea->setTouchListener(uiTouched);
}

void UndoControl::detach() {
    if (hitArea) hitArea->clearTouchListener();
}

void UndoControl::opened() { history.reset(scene_.layout.placedArrangement()); }

void UndoControl::written(const Arrangement& placed) { history.written(placed); }

bool UndoControl::available() const { return history.canUndo(scene_.layout.placedArrangement()); }

void UndoControl::refresh() {
    if (!icon || !revealed_) return;
    const bool now = available();
    if (now == enabled_) return;
    enabled_ = now;
    app_.platform.tweens.cancelAll(icon);
    icon->alpha = lookAlpha();
}

void UndoControl::pressed() {
    // A sticker held by another finger keeps its place in the list: nothing changes under it.
    if (scene_.heldSticker()) return;
    // Animations end first: their ends write what is at rest now.
    for (auto& s : scene_.uiStickersPlaced) {
        if (!s->animating()) continue;
        for (int ch : {s->soundOne, s->soundTwo})
            if (ch > 0) app_.platform.audio.stop(ch);
        scene_.resetStickerAnim(*s);
    }
    const auto earlier = history.takeUndo(scene_.layout.placedArrangement());
    if (!earlier) return;
    scene_.cancelHold();
    scene_.showLockIconFor(nullptr);
    scene_.setNameLabel(nullptr);
    scene_.tray.layOutCloseControl();
    scene_.layout.restore(*earlier);
    scene_.establishLayerOrder();
    refresh();
}

bool UndoControl::keyPressed() {
    // Taken once the bar's handlers are attached, as a press on the control is.
    if (!scene_.barActive() || !hitArea || !hitArea->touchListener()) return false;
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click);
    pressed();
    return true;
}

double UndoControl::iconRight() const { return icon ? icon->x + kUndoArrowWidth / 2 : app_.screen.safeLeftX; }

}  // namespace tb
