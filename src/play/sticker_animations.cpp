/*
 * Plays a motion, its sounds and its particles on a placed sticker, then returns it to its rest
 * pose and saves the layout. animateStartSticker picks one of the sticker's catalogue entries at
 * random, moves the image's pivot, and hands over to startMotion, which sets the opening speeds.
 * From then on animateActors steps each sticker once a frame: it moves by its current speeds, is
 * checked against its time limit, and has its next speeds set by applyMotionRule. Spin is the
 * exception: a platform tween turns the sticker and finishes in its own callback. All running
 * state lives in the PlacedSticker.
 */
#include "play/sticker_animations.h"

#include <algorithm>
#include <cmath>

#include "play/play_scene.h"

namespace tb {

namespace {

// Every sideways motion crosses this many content units over its duration,
// leaving at one wrap line and coming back from the other.
constexpr double kCrossing = 900;
// The gap between the lines, 700 - (-200), equals kCrossing, so a full crossing brings the sticker
// back to about where it began. Change the three values together.
constexpr double kWrapLeft = -200, kWrapRight = 700;
// Frame time assumed for a sticker's first animated frame.
constexpr double kFirstFrameMs = 10;
// Added to yv once per frame, whatever the frame's length. A hop starting at -0.3 therefore rises
// for about 15 frames before it falls.
constexpr double kHopGravity = 0.02;    // per frame
constexpr double kHopBounce = -0.7;     // a bounce keeps 70 % of the speed
// Keeps the factor above zero, so a shrinking balloon neither vanishes nor turns over.
constexpr double kBalloonFloor = 0.1;   // smallest scale factor
constexpr double kSpinDegrees = 720;

// Guards the sideways motions, which divide kCrossing by the duration.
double atLeastOneMs(double duration) { return std::max(duration, 1.0); }

// Moves only the anchors, which by itself shifts the picture on screen. Callers put x and y back
// to initX and initY right after.
void pivotToCentre(PlacedSticker& s) {
    s.image->anchorX = 0.5;
    s.image->anchorY = 0.5;
}

// Back to the rest pose with nothing moving (the end of every motion).
void settle(PlacedSticker& s) {
    // Scale and stickerAnim are not touched here: both callers restore the scale themselves, and
    // resetStickerAnim cancels the tween first.
    pivotToCentre(s);
    DisplayObject& o = *s.image;
    o.x = s.initX;
    o.y = s.initY;
    o.rotation = 0;
    s.xv = s.yv = s.rv = s.sv = 0;
    s.animTime = 0;
    s.tx = s.initX;
    s.ty = s.initY;
    s.frame = 0;
    s.soundOne = s.soundTwo = 0;
    s.animation.reset();
}

}  // namespace

// direction tells how the unmirrored picture looks, and a negative xScale flips it. A "right"
// picture at xScale -1 faces left, while a "left" one at -1 counts as facing right.
bool StickerAnimations::facesLeft(const PlacedSticker& s) {
    const double xScale = s.image->xScale;
    return (xScale > 0 && (s.direction == "left" || s.direction == "leftLocked")) ||
           (xScale < 0 && s.direction == "right");
}

void StickerAnimations::animateStartSticker(PlacedSticker& s, double tapX, double tapY) {
    const StickerRecord* record = app_.stickerDetails.find(s.setID, s.stickerID);
    if (!record || record->animations.empty()) {
        app_.print("Sticker " + std::to_string(s.setID) + "/" + std::to_string(s.stickerID) + " has no animation");
        return;
    }
    const auto last = static_cast<long long>(record->animations.size()) - 1;
    const StickerAnimation& entry = record->animations[app_.platform.random.between(0, last)];

    bool started = false;
    if (!entry.id.empty()) {
        // A tap on a sticker already in motion only brings it back to rest. The entry just drawn
        // lends its sounds but starts no motion.
        if (s.animating()) {
            resetStickerAnim(s);
        } else {
            s.animation = entry.id;
            s.particles = entry.particles;
            s.duration = entry.duration;
            s.targetScaleX = s.initXScale;
            s.targetScaleY = s.initYScale;
            // Animations play upright, and the sticker stays upright after.
            s.image->rotation = 0;
            // Clearing the stored angle as well makes resetStickerAnim, which copies initRotation
            // into tr, keep the sticker upright.
            s.initRotation = 0;
            s.tr = 0;
            // The motion turns about the entry's pivot; the picture stays put.
            DisplayObject& o = *s.image;
            const double w = s.w * std::abs(o.xScale), h = s.h * o.yScale;
            const double mirror = o.xScale < 0 ? -1 : 1;
            o.anchorX = entry.anchorX;
            o.anchorY = entry.anchorY;
            // With w = 100 and anchorX = 0 the pivot moves to initX - 50, the picture's left edge.
            // Mirrored, that edge is on the right, so the pivot moves to initX + 50.
            o.x = s.initX + mirror * (entry.anchorX - 0.5) * w;
            o.y = s.initY + (entry.anchorY - 0.5) * h;
            s.particleOffsetX = entry.particleOffsetX;
            s.particleOffsetY = entry.particleOffsetY;
            if (!AnimationEffects::known(entry.particles))
                app_.print("Unknown sticker effect \"" + entry.particles + "\"; it gives off nothing");
            started = true;
        }
    }
    // Must come after the reset above, because settle zeroes soundOne and soundTwo and would lose
    // the new channels.
    playSounds(s, entry);
    if (started) startMotion(s, entry.id, tapX, tapY);
}

void StickerAnimations::playSounds(PlacedSticker& s, const StickerAnimation& entry) {
    // A result of 0 leaves the stored channel as it was.
    if (const int ch = app_.sound.playStickerSoundOne(entry.sound)) s.soundOne = ch;
    if (const int ch = app_.sound.playStickerSoundTwo(entry.soundTwo)) s.soundTwo = ch;
}

// For the sideways families the side in id only has to be valid: "walkleft" on a sticker facing
// right runs as "walkright". beginTimed stores that resolved name, and applyMotionRule later
// chooses its rule by it.
void StickerAnimations::startMotion(PlacedSticker& s, const std::string& id, double tapX, double tapY) {
    const double d = s.duration;
    // Sideways motions go the way the sticker looks, whatever side the catalogue names.
    auto sided = [&](const char* family) { return std::string(family) + (facesLeft(s) ? "left" : "right"); };
    auto isFamily = [&](const char* family) { return id == std::string(family) + "left" || id == std::string(family) + "right"; };

    if (id == "spin") startSpin(s);
    else if (id == "hop") startHop(s, d);
    else if (id == "balloon") startBalloon(s, d);
    else if (id == "float") startFloat(s, d);
    else if (id == "shake") startShake(s, d);
    else if (id == "rustle") startRustle(s, d, tapX, tapY);
    else if (isFamily("dart")) startDart(s, sided("dart"), d);
    else if (isFamily("walk")) startWalk(s, sided("walk"), d);
    else if (isFamily("waddle")) startWaddle(s, sided("waddle"), d);
    else if (isFamily("fly")) startFlying(s, sided("fly"), d);
    else
        app_.print("Sticker animation \"" + id + "\" has no motion; the sticker stands still until it is touched");
}

void StickerAnimations::startSpin(PlacedSticker& s) {
    s.image->rotation = 0;
    const double turn = facesLeft(s) ? -kSpinDegrees : kSpinDegrees;
    Obj image = s.image;
    // The callback keeps the image rather than the PlacedSticker and looks the sticker up again at
    // the end, so one that has left uiStickersPlaced by then is simply skipped.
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

// Call it after the pivot has been moved, since it records the image's present position as the
// rest point. startTime is compared with the frame event's timeMs, so both must come from the same
// clock.
void StickerAnimations::beginTimed(PlacedSticker& s, const std::string& id, double animTime) {
    s.animation = id;
    s.startTime = app_.platform.now();
    s.animTime = animTime;
    holdRestPoint(s);
}

void StickerAnimations::startFloat(PlacedSticker& s, double duration) {
    beginTimed(s, "float", duration);
    s.frame = 0;
}

void StickerAnimations::startBalloon(PlacedSticker& s, double duration) {
    beginTimed(s, "balloon", duration);
    s.sv = 0.01;
    // The factor multiplies targetScaleX and targetScaleY, so 1 is the resting size. settle does
    // not reset it, and a second balloon would otherwise start from the last one's final factor.
    s.trackScale = 1;
    s.tr = s.image->rotation;
}

void StickerAnimations::startHop(PlacedSticker& s, double duration) {
    beginTimed(s, "hop", duration);
    // Negative is upwards, as y grows down the screen.
    s.yv = -0.3;
    s.tr = s.image->rotation;
}

void StickerAnimations::startShake(PlacedSticker& s, double duration) {
    beginTimed(s, "shake", duration);
    s.rv = -0.4;
    s.yv = 0;
    s.tr = s.image->rotation;
}

void StickerAnimations::startRustle(PlacedSticker& s, double duration, double tapX, double tapY) {
    beginTimed(s, "rustle", atLeastOneMs(duration));
    s.tr = s.image->rotation;
    Random& random = app_.platform.random;
    // The push goes away from the finger: a tap to the right of the pivot sends the sticker left,
    // a tap below it sends it up.
    const double sx = tapX > s.image->x ? -1 : 1;
    const double sy = tapY > s.image->y ? -1 : 1;
    s.xv = random.unit() * sx;
    s.yv = random.unit() * sy;
    s.rv = 0.4 * (random.unit() - 0.5);
}

void StickerAnimations::startWalk(PlacedSticker& s, const std::string& id, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, id, d);
    // Speeds are in content units per millisecond: a 1800 ms walk moves at 900 / 1800 = 0.5.
    s.xv = id == "walkleft" ? -kCrossing / d : kCrossing / d;
    s.yv = -0.3;
}

void StickerAnimations::startWaddle(PlacedSticker& s, const std::string& id, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, id, d);
    s.xv = id == "waddleleft" ? -kCrossing / d : kCrossing / d;
    // Tilts the first frame only; applyMotionRule then zeroes rv and sways the sticker by a sine
    // instead.
    s.rv = -0.4;
    s.yv = 0;
    s.frame = 0;
    s.tr = s.image->rotation;
}

void StickerAnimations::startDart(PlacedSticker& s, const std::string& id, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, id, d);
    s.xv = id == "dartleft" ? -kCrossing / d : kCrossing / d;
}

void StickerAnimations::startFlying(PlacedSticker& s, const std::string& id, double duration) {
    const double d = atLeastOneMs(duration);
    beginTimed(s, id, d);
    s.xv = id == "flyleft" ? -kCrossing / d : kCrossing / d;
    s.frame = 0;
}

void StickerAnimations::resetStickerAnim(PlacedSticker& s) {
    // The tween has to stop before settle, or it would go on turning the sticker after it was put
    // upright.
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
    // Walks from the topmost sticker down. The test comes before the decrement, so the unsigned
    // index is safe on an empty list.
    for (size_t i = list.size(); i-- > 0;) stepSticker(*list[i], event.timeMs);
}

void StickerAnimations::stepSticker(PlacedSticker& s, double timeMs) {
    s.ts = 0;
    // The clock is kept up for resting stickers too, so a motion's first step covers one frame and
    // not the whole time the sticker stood still. Zero means it has not been stepped yet.
    if (s.animPrevTime == 0) s.animPrevTime = timeMs - kFirstFrameMs;
    s.tDelta = timeMs - s.animPrevTime;
    s.animPrevTime = timeMs;
    s.tRatio = 30 / s.tDelta;
    // Spin leaves here, as it sets no animTime and its tween does the turning.
    if (!s.animation || s.animTime <= 0) return;

    DisplayObject& o = *s.image;
    o.y += s.yv * s.tDelta;
    o.x += s.xv * s.tDelta;
    if (s.rv != 0) o.rotation += (*s.animation == "waddleright" ? -s.rv : s.rv) * s.tDelta;
    if (s.sv != 0) {
        s.ts = std::max(s.trackScale + s.sv * s.tDelta, kBalloonFloor);
        s.trackScale = s.ts;
        o.xScale = s.ts * s.targetScaleX;
        o.yScale = s.ts * s.targetScaleY;
    }
    // Time is checked before the rule and the particles, so the last frame goes straight to the
    // rest pose and gives off nothing.
    if (s.animPrevTime - s.startTime > s.animTime) {
        endMotion(s);
        return;
    }
    applyMotionRule(s);
    // The offset follows the sticker's size and mirroring: an offset of 20 at xScale -1.5 and
    // yScale 1.5 lands 30 units left of the pivot.
    const double mirror = o.xScale < 0 ? -1 : 1;
    effects_.emit(s, o.x + mirror * s.particleOffsetX * o.yScale, o.y + s.particleOffsetY * o.yScale);
}

void StickerAnimations::endMotion(PlacedSticker& s) {
    settle(s);
    s.image->xScale = s.initXScale;
    s.image->yScale = s.initYScale;
    scene_.layout.saveStickers();
}

void StickerAnimations::applyMotionRule(PlacedSticker& s) {
    DisplayObject& o = *s.image;
    const std::string& id = *s.animation;
    auto hop = [&] {
        s.yv += kHopGravity;
        if (o.y > s.ty) {  // below its rest line: bounce
            // Reflects the overshoot: with ty = 300 and y = 304 the sticker goes to 296, and a
            // fall of 0.2 becomes a rise of 0.14.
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
    auto fly = [&] {
        s.frame += 1;
        // Height is set outright from ty, so nothing builds up: 30 units either way, one full wave
        // in about 126 frames.
        o.y = s.ty + 30 * std::sin(s.frame / 20.0);
    };

    if (id == "hop") {
        hop();
    } else if (id == "shake") {
        s.rv = s.tRatio * 0.5 * s.rv - 0.005 * (o.rotation - s.tr);
    } else if (id == "rustle") {
        // The first term carries over part of the old speed, the second pulls back towards the
        // rest point. A 15 ms frame gives tRatio 2 and so keeps 0.8 of the speed.
        const double damping = s.tRatio * 0.4;
        s.xv = damping * s.xv - 0.004 * (o.x - s.tx);
        s.yv = damping * s.yv - 0.004 * (o.y - s.ty);
        s.rv = damping * s.rv - 0.004 * (o.rotation - s.tr);
    } else if (id == "balloon") {
        s.sv = s.tRatio * 0.4 * s.sv - 0.005 * (s.trackScale - 1);
    } else if (id == "float") {
        s.frame += 1;
        o.y = s.ty + 10 * std::sin(s.frame / 30.0);
    } else if (id == "dartleft") {
        wrapLeft();
    } else if (id == "dartright") {
        wrapRight();
    } else if (id == "walkleft") {
        wrapLeft();
        hop();
    } else if (id == "walkright") {
        wrapRight();
        hop();
    } else if (id == "waddleleft") {
        wrapLeft();
        s.frame += 1;
        s.rv = 0;
        o.rotation += 5 * std::sin(s.frame / 3.5);
    } else if (id == "waddleright") {
        wrapRight();
        s.rv = 0;
        s.frame += 1;
        // Subtracts where waddleleft adds, so the two sways mirror each other.
        o.rotation -= 5 * std::sin(s.frame / 3.5);
    } else if (id == "flyleft") {
        wrapLeft();
        fly();
    } else if (id == "flyright") {
        wrapRight();
        fly();
    }
}

}  // namespace tb
