// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/pull_hint.h"

#include "play/play_scene.h"

namespace tb {

namespace {

constexpr const char* kCounter = "stickersPlaced";
constexpr double kHandW = 40, kHandH = 52;
// The fingertip's place in the picture (content/art/ui.py, HAND_TIP).
constexpr double kTipX = 12.5 / 40, kTipY = 2 / 52.0;
// The gesture: from a sticker in the tray's band down into the scene.
constexpr double kStartBelowTop = 48, kPullDown = 120, kSideways = 40;
constexpr double kFadeMs = 250, kHoldMs = 250, kPullMs = 900, kPauseMs = 1400;

}  // namespace

bool PullHint::placedBefore(const SavedRecords& saved) {
    if (saved.counter(kCounter) > 0) return true;
    if (saved.has(kCounter)) return false;
    for (size_t level = 1; level <= saved.stickerSavedData.size(); ++level)
        if (!saved.stickerSavedData.slot(static_cast<int>(level)).empty()) return true;
    return false;
}

void PullHint::start() {
    wanted_ = !placedBefore(app_.saved);
    wait();
}

void PullHint::wait() {
    app_.platform.timers.cancel(timer_);
    timer_ = 0;
    if (wanted_) timer_ = app_.platform.timers.after(kIdleMs, [this] {
        timer_ = 0;
        show();
    });
}

void PullHint::show() {
    if (!wanted_ || !scene_.isOpen()) return;
    hand = newImage(app_.asset("Images/UI/pullHint.png"), kHandW, kHandH);
    hand->name = "pullHint";
    hand->anchorX = kTipX;
    hand->anchorY = kTipY;
    app_.platform.stage->insert(hand);
    gesture();
}

// Fades in on the tray, pulls down and sideways a little as a finger does,
// fades out, and after a pause does it again.
void PullHint::gesture() {
    if (!hand) return;
    Tweens& tweens = app_.platform.tweens;
    const double x = app_.screen.halfW, top = app_.screen.screenTopY + kStartBelowTop;
    hand->x = x;
    hand->y = top;
    hand->alpha = 0;
    tweens.to(hand, {.alpha = 1}, kFadeMs, Easing::outExpo);
    tweens.to(hand, {.x = x + kSideways, .y = top + kPullDown}, kPullMs, Easing::inOutQuad, nullptr,
              kFadeMs + kHoldMs);
    tweens.to(hand, {.alpha = 0}, kFadeMs, Easing::linear, nullptr, kFadeMs + kHoldMs + kPullMs);
    timer_ = app_.platform.timers.after(2 * kFadeMs + kHoldMs + kPullMs + kPauseMs, [this] {
        timer_ = 0;
        gesture();
    });
}

void PullHint::hide() {
    app_.platform.timers.cancel(timer_);
    timer_ = 0;
    if (hand) hand->destroy();
    hand = nullptr;
}

void PullHint::touched() {
    hide();
    wait();
}

void PullHint::stickerPlaced() {
    app_.saved.addToCounter(kCounter, 1);
    wanted_ = false;
    hide();
}

void PullHint::destroy() {
    wanted_ = false;
    hide();
}

}  // namespace tb
