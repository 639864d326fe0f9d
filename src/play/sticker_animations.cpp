// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/sticker_animations.h"

#include <algorithm>
#include <cmath>

#include "play/play_scene.h"

namespace tb {

namespace {

// Every coefficient of the motions. Speeds are per ms; the springs (a
// damping times the frame ratio, a pull back to the rest pose) run per frame.
// Every sideways motion crosses kCrossing content units over its duration,
// leaving at one wrap line and coming back from the other.
constexpr double kCrossing = 900;
// The lines stand 900 units apart, the same as kCrossing, so a sticker that wraps once ends its
// crossing about where it began. Change one and the other must follow.
constexpr double kWrapLeft = -200, kWrapRight = 700;
constexpr double kFirstFrameMs = 10;     // frame time assumed for a sticker's first animated frame
// A 30 ms frame gives a ratio of 1; a 20 ms frame gives 1.5, so a shake then keeps 0.75 of its
// turning speed instead of 0.5.
constexpr double kFrameRatioMs = 30;     // tRatio: this over the frame's time
constexpr double kSpinDegrees = 720;
constexpr double kHopSpeed = -0.3;       // up, also a walk's first hop
// Counted in frames, not ms: a hop leaving at -0.3 reaches its top after 15 frames, whatever their
// length.
constexpr double kHopGravity = 0.02;     // per frame
constexpr double kHopBounce = -0.7;      // a bounce keeps 70 % of the speed
constexpr double kShakeTurn = -0.4;      // degrees a ms, also a waddle's start
constexpr double kShakeDamping = 0.5, kShakePull = 0.005;
constexpr double kRustleTurn = 0.4;      // the random turn's range
constexpr double kRustleDamping = 0.4, kRustlePull = 0.004;
constexpr double kBalloonGrowth = 0.01;  // scale a ms
constexpr double kBalloonDamping = 0.4, kBalloonPull = 0.005;
constexpr double kBalloonFloor = 0.1;    // smallest scale factor
// The frame count is divided by this inside the sine, so one full sway takes about 2 * pi * 30 =
// 188 frames.
constexpr double kFloatHeight = 10, kFloatFrames = 30;  // sway: height * sin(frame / frames)
constexpr double kFlyHeight = 30, kFlyFrames = 20;
constexpr double kWaddleDegrees = 5, kWaddleFrames = 3.5;

bool headsLeft(Motion m) {
    return m == Motion::dartLeft || m == Motion::walkLeft || m == Motion::waddleLeft || m == Motion::flyLeft;
}
// A duration of 3000 ms gives 0.3 units per ms, negative towards the left. The duration must not
// be zero; the start routines pass it through atLeastOneMs first.
double crossingSpeed(Motion m, double duration) { return headsLeft(m) ? -kCrossing / duration : kCrossing / duration; }

double atLeastOneMs(double duration) { return std::max(duration, 1.0); }

// initX and initY are the place of the sticker's centre, so the pivot has to be back at the centre
// before they are assigned to the image.
void pivotToCentre(PlacedSticker& s) {
    s.image->anchorX = 0.5;
    s.image->anchorY = 0.5;
}

// Back to the rest pose with nothing moving (the end of every motion).
void settle(PlacedSticker& s) {
    // The scale is left as it is here; resetStickerAnim and endMotion restore it themselves.
    pivotToCentre(s);
    DisplayObject& o = *s.image;
    o.x = s.initX;
    o.y = s.initY;
    o.rotation = 0;
    s.xv = s.yv = s.rv = s.sv = 0;
    // Zero makes stepSticker leave the sticker where it is.
    s.animTime = 0;
    s.tx = s.initX;
    s.ty = s.initY;
    s.frame = 0;
    s.soundOne = s.soundTwo = 0;
    s.animation.reset();
}

}  // namespace

// A negative xScale flips the picture, so a "right" sticker then looks left and a "left" one looks
// right. Any other direction value counts as not facing left.
bool StickerAnimations::facesLeft(const PlacedSticker& s) {
    const double xScale = s.image->xScale;
    return (xScale > 0 && (s.direction == "left" || s.direction == "leftLocked")) ||
           (xScale < 0 && s.direction == "right");
}

// Picks one catalogue entry at random. An entry without a motion only plays its sounds, and a tap
// during a running motion stops it instead of starting another, though the sounds still play.
void StickerAnimations::animateStartSticker(PlacedSticker& s, double tapX, double tapY) {
    const StickerRecord* record = app_.stickerDetails.find(s.setID, s.stickerID);
    if (!record || record->animations.empty()) {
        app_.print("Sticker " + std::to_string(s.setID) + "/" + std::to_string(s.stickerID) + " has no animation");
        return;
    }
    // Highest index, not the count: three entries give 0 to 2. The empty list has already
    // returned, so this can't be -1.
    const auto last = static_cast<long long>(record->animations.size()) - 1;
    const StickerAnimation& entry = record->animations[app_.platform.random.between(0, last)];

    bool started = false;
    if (entry.motion) {
        if (s.animating()) {
            resetStickerAnim(s);
        } else {
            s.animation = entry.motion;
            s.effect = entry.effect;
            s.duration = entry.duration;
            s.targetScaleX = s.initXScale;
            s.targetScaleY = s.initYScale;
            // Animations play upright, and the sticker stays upright after.
            s.image->rotation = 0;
            // Cleared as well as the image's rotation, since resetStickerAnim copies initRotation
            // back into tr.
            s.initRotation = 0;
            s.tr = 0;
            // The motion turns about the entry's pivot; the picture stays put.
            DisplayObject& o = *s.image;
            // Moving the pivot alone would shift the picture, so x and y move by the same
            // distance. For a sticker 100 high at scale 1, an anchorY of 1 adds 50 to y. When
            // mirrored, the sideways shift changes sign.
            const double w = s.w * std::abs(o.xScale), h = s.h * o.yScale;
            const double mirror = o.xScale < 0 ? -1 : 1;
            o.anchorX = entry.anchorX;
            o.anchorY = entry.anchorY;
            o.x = s.initX + mirror * (entry.anchorX - 0.5) * w;
            o.y = s.initY + (entry.anchorY - 0.5) * h;
            s.particleOffsetX = entry.particleOffsetX;
            s.particleOffsetY = entry.particleOffsetY;
            started = true;
        }
    }
    // Comes after a possible reset, which zeroes soundOne and soundTwo and would otherwise wipe
    // the channels noted here.
    playSounds(s, entry);
    if (started) startMotion(s, *entry.motion, tapX, tapY);
}

void StickerAnimations::playSounds(PlacedSticker& s, const StickerAnimation& entry) {
    // A result of 0 leaves the channel noted earlier in place.
    if (const int ch = app_.sound.playStickerSoundOne(entry.sound)) s.soundOne = ch;
    if (const int ch = app_.sound.playStickerSoundTwo(entry.soundTwo)) s.soundTwo = ch;
}

// Hands the motion to its start routine. For sideways motions the catalogue entry only picks the
// family; sided picks the direction.
void StickerAnimations::startMotion(PlacedSticker& s, Motion motion, double tapX, double tapY) {
    const double d = s.duration;
    // Sideways motions go the way the sticker looks, whatever side the catalogue names.
    auto sided = [&](Motion left, Motion right) { return facesLeft(s) ? left : right; };
    switch (motion) {
        case Motion::spin: return startSpin(s);
        case Motion::hop: return startHop(s, d);
        case Motion::balloon: return startBalloon(s, d);
        case Motion::floating: return startFloat(s, d);
        case Motion::shake: return startShake(s, d);
        case Motion::rustle: return startRustle(s, d, tapX, tapY);
        case Motion::dartLeft:
        case Motion::dartRight: return startDart(s, sided(Motion::dartLeft, Motion::dartRight), d);
        case Motion::walkLeft:
        case Motion::walkRight: return startWalk(s, sided(Motion::walkLeft, Motion::walkRight), d);
        case Motion::waddleLeft:
        case Motion::waddleRight: return startWaddle(s, sided(Motion::waddleLeft, Motion::waddleRight), d);
        case Motion::flyLeft:
        case Motion::flyRight: return startFlying(s, sided(Motion::flyLeft, Motion::flyRight), d);
        case Motion::still: return;  // named when the catalogue loaded
    }
}

// Two full turns run by a tween, in the negative direction when the sticker faces left. The
// tween's id is kept in stickerAnim so that resetStickerAnim can cancel it.
void StickerAnimations::startSpin(PlacedSticker& s) {
    s.image->rotation = 0;
    const double turn = facesLeft(s) ? -kSpinDegrees : kSpinDegrees;
    Obj image = s.image;
    // The callback keeps the image, not the PlacedSticker reference, and searches the list for it,
    // so a sticker taken out of the list during the spin is simply not found.
    s.stickerAnim = app_.platform.tweens.to(image, {.rotation = s.tr + turn}, s.duration, Easing::inOutQuad, [this, image] {
        for (auto& placed : scene_.uiStickersPlaced)
            if (placed->image == image) {
                PlacedSticker& p = *placed;
                p.stickerAnim = 0;
                pivotToCentre(p);
                p.image->x = p.initX;
                p.image->y = p.initY;
                p.image->rotation = 0;
                p.frame = 0;
                p.soundOne = p.soundTwo = 0;
                p.animation.reset();
                scene_.layout.saveStickers();
                return;
            }
    });
}

// The motion springs, bounces and sways about where the pivot stands at rest,
// so a sticker turning about its feet hops from its feet.
void StickerAnimations::holdRestPoint(PlacedSticker& s) {
    s.tx = s.image->x;
    s.ty = s.image->y;
}

// Call this after the pivot has moved, because the rest point is read from the image's current
// position. stepSticker compares startTime with the frame's time, so both must come from the same
// clock.
void StickerAnimations::beginTimed(PlacedSticker& s, Motion motion, double animTime) {
    s.animation = motion;
    s.startTime = app_.platform.now();
    s.animTime = animTime;
    holdRestPoint(s);
}

void StickerAnimations::startFloat(PlacedSticker& s, double duration) {
    beginTimed(s, Motion::floating, duration);
    // The sine starts at zero, so the sway begins at the rest height without a jump.
    s.frame = 0;
}

void StickerAnimations::startBalloon(PlacedSticker& s, double duration) {
    beginTimed(s, Motion::balloon, duration);
    s.sv = kBalloonGrowth;
    // Scale relative to the resting one. The first 16 ms frame takes it to 1 + 0.01 * 16 = 1.16.
    s.trackScale = 1;
    s.tr = s.image->rotation;
}

void StickerAnimations::startHop(PlacedSticker& s, double duration) {
    beginTimed(s, Motion::hop, duration);
    s.yv = kHopSpeed;
    s.tr = s.image->rotation;
}

void StickerAnimations::startShake(PlacedSticker& s, double duration) {
    beginTimed(s, Motion::shake, duration);
    s.rv = kShakeTurn;
    s.yv = 0;
    s.tr = s.image->rotation;
}

void StickerAnimations::startRustle(PlacedSticker& s, double duration, double tapX, double tapY) {
    beginTimed(s, Motion::rustle, atLeastOneMs(duration));
    s.tr = s.image->rotation;
    Random& random = app_.platform.random;
    // Pushes the sticker away from the finger: a tap to the right of the pivot sends it left, and
    // one below sends it up.
    const double sx = tapX > s.image->x ? -1 : 1;
    const double sy = tapY > s.image->y ? -1 : 1;
    s.xv = random.unit() * sx;
    s.yv = random.unit() * sy;
    // Turns either way: a random 0.75 gives 0.4 * 0.25 = 0.1 degrees per ms, and 0.25 gives -0.1.
    s.rv = kRustleTurn * (random.unit() - 0.5);
}

void StickerAnimations::startWalk(PlacedSticker& s, Motion motion, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, motion, d);
    s.xv = crossingSpeed(motion, d);
    s.yv = kHopSpeed;
}

void StickerAnimations::startWaddle(PlacedSticker& s, Motion motion, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, motion, d);
    s.xv = crossingSpeed(motion, d);
    // Acts for one step only, as applyMotionRule then zeroes it. A first frame of 16 ms tilts the
    // sticker by -6.4 degrees, or by +6.4 when it waddles right.
    s.rv = kShakeTurn;
    s.yv = 0;
    s.frame = 0;
    s.tr = s.image->rotation;
}

void StickerAnimations::startDart(PlacedSticker& s, Motion motion, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, motion, d);
    // Only the sideways speed is set, so a dart crosses at a constant speed without hops or sway.
    s.xv = crossingSpeed(motion, d);
}

void StickerAnimations::startFlying(PlacedSticker& s, Motion motion, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, motion, d);
    s.xv = crossingSpeed(motion, d);
    s.frame = 0;
}

void StickerAnimations::resetStickerAnim(PlacedSticker& s) {
    // A spin has to be cancelled before settling, or its tween would go on turning the image.
    if (s.stickerAnim) app_.platform.tweens.cancel(s.stickerAnim);
    s.stickerAnim = 0;
    settle(s);
    s.image->xScale = s.initXScale;
    s.image->yScale = s.initYScale;
    s.tr = s.initRotation;
    s.ts = s.initXScale;
    scene_.layout.saveStickers();
}

void StickerAnimations::animateActors(const FrameEvent& event) {
    auto& list = scene_.uiStickersPlaced;
    // Testing before the decrement lets the unsigned index reach 0 without wrapping, and an empty
    // list is skipped.
    for (size_t i = list.size(); i-- > 0;) stepSticker(*list[i], event.timeMs);
}

void StickerAnimations::stepSticker(PlacedSticker& s, double timeMs) {
    s.ts = 0;
    // Zero means no earlier frame. The time is noted for resting stickers too, so a motion
    // starting after a long rest doesn't leap by the whole idle time.
    if (s.animPrevTime == 0) s.animPrevTime = timeMs - kFirstFrameMs;
    s.tDelta = timeMs - s.animPrevTime;
    s.animPrevTime = timeMs;
    s.tRatio = kFrameRatioMs / s.tDelta;
    if (!s.animation || s.animTime <= 0) return;

    DisplayObject& o = *s.image;
    // Moves with the speeds left by the previous frame; applyMotionRule then corrects the position
    // and sets the speeds for the next one.
    o.y += s.yv * s.tDelta;
    o.x += s.xv * s.tDelta;
    if (s.rv != 0) o.rotation += (*s.animation == Motion::waddleRight ? -s.rv : s.rv) * s.tDelta;
    if (s.sv != 0) {
        s.ts = std::max(s.trackScale + s.sv * s.tDelta, kBalloonFloor);
        s.trackScale = s.ts;
        // The target scale carries the sign, so a mirrored sticker stays mirrored: 1.16 * -0.5 =
        // -0.58.
        o.xScale = s.ts * s.targetScaleX;
        o.yScale = s.ts * s.targetScaleY;
    }
    if (s.animPrevTime - s.startTime > s.animTime) {
        endMotion(s);
        // Must leave here: settling has emptied s.animation, which applyMotionRule dereferences.
        return;
    }
    applyMotionRule(s);
    // Flips the particle offset with the picture. An offset of 20 at scale 0.5 lands 10 to the
    // right, or 10 to the left when mirrored. yScale serves as the size without the mirror sign.
    const double mirror = o.xScale < 0 ? -1 : 1;
    effects_.emit(s, o.x + mirror * s.particleOffsetX * o.yScale, o.y + s.particleOffsetY * o.yScale);
}

// Ends the timed motions; a spin finishes in its tween's own callback.
void StickerAnimations::endMotion(PlacedSticker& s) {
    settle(s);
    s.image->xScale = s.initXScale;
    s.image->yScale = s.initYScale;
    scene_.layout.saveStickers();
}

void StickerAnimations::applyMotionRule(PlacedSticker& s) {
    DisplayObject& o = *s.image;
    // Reflects the overshoot about the rest line: with ty 200, a y of 203 becomes 197 and a speed
    // of 0.3 becomes -0.21, upwards again.
    auto hop = [&] {
        s.yv += kHopGravity;
        if (o.y > s.ty) {  // below its rest line: bounce
            o.y = 2 * s.ty - o.y;
            s.yv = kHopBounce * s.yv;
        }
    };
    auto wrapLeft = [&] {
        if (o.x < kWrapLeft) o.x = kWrapRight;
    };
    auto wrapRight = [&] {
        if (o.x > kWrapRight) o.x = kWrapLeft;
    };
    // The height is set outright from the sine, so it can't drift over a long flight.
    auto fly = [&] {
        s.frame += 1;
        o.y = s.ty + kFlyHeight * std::sin(s.frame / kFlyFrames);
    };

    switch (*s.animation) {
        case Motion::hop: return hop();
        case Motion::shake:
            // Damping first, then a pull towards the rest angle. After a 30 ms frame at -0.4 the
            // sticker stands at -12 degrees, and the new speed is -0.2 + 0.06 = -0.14.
            s.rv = s.tRatio * kShakeDamping * s.rv - kShakePull * (o.rotation - s.tr);
            return;
        case Motion::rustle: {
            const double damping = s.tRatio * kRustleDamping;
            // The same spring on x, y and rotation, each pulled to its own rest value, so the
            // random push dies away around the rest point.
            s.xv = damping * s.xv - kRustlePull * (o.x - s.tx);
            s.yv = damping * s.yv - kRustlePull * (o.y - s.ty);
            s.rv = damping * s.rv - kRustlePull * (o.rotation - s.tr);
            return;
        }
        case Motion::balloon:
            // The pull is towards a relative scale of 1, the resting size, whatever the sticker's
            // own scale.
            s.sv = s.tRatio * kBalloonDamping * s.sv - kBalloonPull * (s.trackScale - 1);
            return;
        case Motion::floating:
            s.frame += 1;
            o.y = s.ty + kFloatHeight * std::sin(s.frame / kFloatFrames);
            return;
        case Motion::dartLeft: return wrapLeft();
        case Motion::dartRight: return wrapRight();
        case Motion::walkLeft:
            wrapLeft();
            return hop();
        case Motion::walkRight:
            wrapRight();
            return hop();
        case Motion::waddleLeft:
            wrapLeft();
            s.frame += 1;
            s.rv = 0;
            // Added to the rotation, not assigned: each frame contributes up to 5 degrees, and the
            // sum swings between 0 and about 35 degrees from where the first tilt left it.
            o.rotation += kWaddleDegrees * std::sin(s.frame / kWaddleFrames);
            return;
        case Motion::waddleRight:
            wrapRight();
            s.rv = 0;
            s.frame += 1;
            o.rotation -= kWaddleDegrees * std::sin(s.frame / kWaddleFrames);
            return;
        case Motion::flyLeft:
            wrapLeft();
            return fly();
        case Motion::flyRight:
            wrapRight();
            return fly();
        // The tween turns a spin, so there is nothing to step here.
        case Motion::spin:
        case Motion::still: return;
    }
}

}  // namespace tb
