// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/title_girl.h"

#include <cmath>

namespace tb {

namespace {

// Builds a figure out of separate images and runs its short life on the title and in scene intros.
// startCharAnim assembles the parts in one group below the screen and tweens it up; only when that
// rise ends does initAnimation start the frame listener and the timer chains for blinking and head
// tilting. animateObject then drives everything else from one frame counter. removeCharAnim stops
// all of these before it hands the figure to a last tween that destroys it.
constexpr double kBelowScreenY = 725;
constexpr double kRiseMs = 400, kLeaveMs = 500;
// Both are counts of animateObject calls, not milliseconds. At 60 frames a second the 800 ms swing
// takes 48 frames, so one begun at frame 77 ends at frame 125, just as the arms change over.
// Change one of the three values and the others must follow.
constexpr int kSwingFrame = 77, kRestArmFrame = 125;
constexpr double kSwingRotation = 89, kSwingMs = 800;
constexpr double kRestArmLift = 2;
constexpr double kRightArm2Y = 105;
constexpr double kFirstBlinkMs = 2000;
constexpr long long kClosedMinMs = 140, kClosedMaxMs = 240, kOpenMinMs = 1000, kOpenMaxMs = 10000;
constexpr double kTiltRight = 2, kTiltLeft = 7, kTiltMs = 3000;
constexpr long long kTiltGapMinMs = 5000, kTiltGapMaxMs = 12000;
constexpr double kBreathFrames = 45, kWaveFrames = 5, kFloatFrames = 30;

}  // namespace

// A part's place is its own offset plus that of the part it hangs on, and legs' offset as well
// when that base itself hangs on "legs"; longer chains are not followed. A part without data gives
// null, which callers must expect.
Obj TitleGirl::buildPart(const std::string& name, const Obj& figure) {
    const GirlPart* part = app_.titleCharacter.part(name);
    if (!part) return nullptr;
    Obj o = newImage(app_.asset(part->image), part->w, part->h);
    o->name = "girl_" + name;
    o->anchorX = part->anchorX;
    o->anchorY = part->anchorY;
    o->rotation = part->rotation;
    if (part->mirrored) o->xScale = -1;
    double baseX = 0, baseY = 0;
    if (part->relativeTo != "figure") {
        const GirlPart* base = app_.titleCharacter.part(part->relativeTo);
        const GirlPart* legsPart = app_.titleCharacter.part("legs");
        if (base) {
            baseX = base->offsetX;
            baseY = base->offsetY;
            if (base->relativeTo == "legs" && legsPart) {
                baseX += legsPart->offsetX;
                baseY += legsPart->offsetY;
            }
        }
    }
    o->x = baseX + part->offsetX;
    o->y = baseY + part->offsetY;
    figure->insert(o);
    return o;
}

void TitleGirl::startCharAnim(double x) {
    Platform& p = app_.platform;
    // One girl at a time: one still standing is replaced at once.
    if (charFigure) {
        p.tweens.cancel(riseTween_);
        if (step_) p.events.removeFrameListener(step_);
        step_ = 0;
        stopTimers();
        charFigure->destroy();
    }
    // With no parts there is no figure at all, so present() stays false and no tween or timer
    // starts.
    if (app_.titleCharacter.girlParts.empty()) {
        app_.print("The girl has no parts to show");
        charFigure = nullptr;
        return;
    }
    waving = true;
    charFigure = newGroup();
    charFigure->name = "charFigure";
    std::vector<std::string> stacking = app_.titleCharacter.girlStacking;
    if (stacking.empty()) stacking = {"hair", "leftArm", "rightArm1", "rightArm2", "torso", "legs", "head", "eyelids"};
    // slots and names are paired by index and must keep the same order. Each slot is emptied
    // first, so a part that is missing from the stacking list or has no data stays null, and the
    // animation steps test for that.
    Obj* slots[] = {&legs, &leftArm, &rightArm1, &rightArm2, &torso, &head, &hair, &eyelids};
    const char* names[] = {"legs", "leftArm", "rightArm1", "rightArm2", "torso", "head", "hair", "eyelids"};
    for (Obj* slot : slots) *slot = nullptr;
    for (const std::string& name : stacking)
        for (size_t i = 0; i < std::size(names); ++i)
            if (name == names[i]) *slots[i] = buildPart(name, charFigure);
    // rightArm is a second handle on whichever arm moves now. The resting arm stays hidden until
    // kRestArmFrame.
    rightArm = rightArm1;
    if (rightArm2) rightArm2->isVisible = false;
    if (eyelids) eyelids->isVisible = false;

    charFigure->x = x;
    charFigure->y = kBelowScreenY;
    p.stage->insert(charFigure);
    // The swing and the arm change wait for exact frame numbers, so each new figure must count
    // from zero.
    frame = 0;
    animatedYPosition = app_.screen.halfH - 295;
    charFloatRange = 0.05;
    charRotationRange = 0.005;
    charRotationRate = 30;
    // The frame step may start only after the rise: animateObject sets the figure's y every frame
    // and would overwrite this tween.
    riseTween_ = p.tweens.to(charFigure, {.y = animatedYPosition}, kRiseMs, Easing::outExpo, [this] { initAnimation(); });
}

void TitleGirl::initAnimation() {
    Platform& p = app_.platform;
    if (!step_) step_ = p.events.addFrameListener([this](const FrameEvent&) { animateObject(); });
    blinkTimer_ = p.timers.after(kFirstBlinkMs, [this] { blink(); });
    tiltHeadRight();
}

void TitleGirl::animateObject() {
    if (!charFigure) return;
    const int f = ++frame;
    // Clearing waving in this same frame stops the wave below from adding to the rotation that the
    // swing tween now owns.
    if (f == kSwingFrame && waving) {
        if (rightArm) app_.platform.tweens.to(rightArm, {.rotation = kSwingRotation}, kSwingMs, Easing::inExpo);
        waving = false;
    }
    if (f == kRestArmFrame && rightArm && rightArm == rightArm1 && rightArm2) {
        const GirlPart* legsPart = app_.titleCharacter.part("legs");
        const GirlPart* restPart = app_.titleCharacter.part("rightArm2");
        rightArm2->x = legsPart->offsetX + restPart->offsetX;
        // The height comes from the constants, not from the part's own offsetY: with a legs offset
        // of 200 the arm lands at 200 - 107 = 93.
        rightArm2->y = legsPart->offsetY - (kRightArm2Y + kRestArmLift);
        rightArm2->isVisible = true;
        rightArm = rightArm2;
        rightArm1->isVisible = false;
    }
    // This y is set afresh from the resting height each frame, so it cannot creep. The changes
    // below are added up instead and return only because the sine's positive and negative halves
    // cancel.
    charFigure->y = animatedYPosition + charFloatRange * std::sin(f / kFloatFrames);
    charFigure->rotation += charRotationRange * std::sin(f / charRotationRate);
    const double breath = std::sin(f / kBreathFrames);
    if (torso) {
        // Added up over the first half wave, about 141 frames, this reaches roughly 0.0003 * 90 =
        // 0.027 of extra scale, which the second half takes away again.
        torso->xScale += 0.0003 * breath;
        torso->yScale += 0.0003 * breath;
    }
    // The eyelids get exactly the head's changes, here and in the tilts, so they still fit when
    // they close.
    for (const Obj& o : {head, eyelids})
        if (o) {
            o->xScale -= 0.0001 * breath;
            o->yScale -= 0.0001 * breath;
        }
    if (leftArm) leftArm->y -= 0.035 * breath;
    if (rightArm) {
        rightArm->y += 0.02 * breath;
        if (waving) rightArm->rotation += std::sin(f / kWaveFrames);
    }
}

// blink and openEyes schedule each other through eyeTimer_, so one of the two is pending at a
// time. Without eyelids the chain ends here.
void TitleGirl::blink() {
    if (!eyelids) return;
    eyelids->isVisible = true;
    const double closed = static_cast<double>(app_.platform.random.between(kClosedMinMs, kClosedMaxMs));
    eyeTimer_ = app_.platform.timers.after(closed, [this] { openEyes(); });
}

void TitleGirl::openEyes() {
    if (!eyelids) return;
    eyelids->isVisible = false;
    const double open = static_cast<double>(app_.platform.random.between(kOpenMinMs, kOpenMaxMs));
    eyeTimer_ = app_.platform.timers.after(open, [this] { blink(); });
}

// The gap runs from the start of the tilt, not its end: the shortest, 5000 ms, leaves 2000 ms of
// rest after the 3000 ms tween before tiltHeadLeft takes over.
void TitleGirl::tiltHeadRight() {
    Platform& p = app_.platform;
    for (const Obj& o : {head, eyelids})
        if (o) p.tweens.to(o, {.rotation = kTiltRight}, kTiltMs, Easing::inOutExpo);
    const double gap = static_cast<double>(p.random.between(kTiltGapMinMs, kTiltGapMaxMs));
    tiltTimer_ = p.timers.after(gap, [this] { tiltHeadLeft(); });
}

void TitleGirl::tiltHeadLeft() {
    Platform& p = app_.platform;
    for (const Obj& o : {head, eyelids})
        if (o) p.tweens.to(o, {.rotation = kTiltLeft}, kTiltMs, Easing::inOutExpo);
    const double gap = static_cast<double>(p.random.between(kTiltGapMinMs, kTiltGapMaxMs));
    tiltTimer_ = p.timers.after(gap, [this] { tiltHeadRight(); });
}

void TitleGirl::stopTimers() {
    Timers& t = app_.platform.timers;
    for (TimerId* id : {&blinkTimer_, &eyeTimer_, &tiltTimer_}) {
        if (*id) t.cancel(*id);
        *id = 0;
    }
}

// Any mode but "fade" drops the figure. The listener and timers are stopped even when there is no
// figure.
void TitleGirl::removeCharAnim(const std::string& mode) {
    Platform& p = app_.platform;
    if (riseTween_) p.tweens.cancel(riseTween_);
    riseTween_ = 0;
    if (step_) p.events.removeFrameListener(step_);
    step_ = 0;
    stopTimers();
    if (!charFigure) return;
    // The leaving figure belongs to its tween from here on; a new girl can
    // be started while it goes.
    Obj leaving = charFigure;
    charFigure = nullptr;
    legs = leftArm = rightArm1 = rightArm2 = torso = head = hair = eyelids = rightArm = nullptr;
    // The callback holds its own handle, because charFigure may belong to the next girl by the
    // time the tween ends.
    auto destroy = [leaving] { leaving->destroy(); };
    if (mode == "fade") p.tweens.to(leaving, {.alpha = 0}, kLeaveMs, Easing::outExpo, destroy);
    else p.tweens.to(leaving, {.y = kBelowScreenY}, kLeaveMs, Easing::inExpo, destroy);
}

}  // namespace tb
