// SPDX-License-Identifier: GPL-2.0-or-later
#include "particles/particles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tb {

namespace {

// Bounds of the play field past which flying particles are gone.
constexpr double kFarLeft = -1000, kFarRight = 1600, kFarUp = -500, kFarDown = 1000;
// Falling "bounce" particles turn back up below this y, wherever their burst began; "objectBounce"
// works out a floor of its own in step().
constexpr double kBounceFloorY = 320;
// Counted in frames. Types without a life of their own get the short one, though of those only
// "fade" counts it down.
constexpr int kShortLife = 30, kLongLife = 100;

}  // namespace

ParticleType particleTypeNamed(const std::string& name) {
    static const std::pair<const char*, ParticleType> names[] = {
        {"cloud", ParticleType::cloud},     {"fireworks", ParticleType::fireworks},
        {"splash", ParticleType::splash},   {"bubbles", ParticleType::bubbles},
        {"notes", ParticleType::bubbles},   {"dust", ParticleType::dust},
        {"starMagic", ParticleType::starMagic}, {"bounce", ParticleType::bounce},
        {"objectBounce", ParticleType::objectBounce}, {"spray", ParticleType::spray},
        {"fade", ParticleType::fade},       {"flutter", ParticleType::flutter}};
    for (const auto& [n, type] : names)
        if (name == n) return type;
    // step() never ends a still particle, so its burst stays, and the frame listener with it,
    // until removeParticles() is called.
    return ParticleType::still;
}

// The listener holds `this`, so it must be gone before the object is.
Particles::~Particles() {
    if (tickListener_) platform_.events.removeFrameListener(tickListener_);
}

void Particles::newEmitter(const Obj& layer, const std::string& type, const std::string& picture, double width,
                           double height, int count, double x, double y, double xSpeedMin, double xSpeedMax,
                           double ySpeedMin, double ySpeedMax, int red, int green, int blue, double distanceToGround) {
    Random& random = platform_.random;
    // Numbers start at 1, which leaves -1 free to mean "no burst" in updateParticles() and "every
    // burst" in removeGroup().
    const int group = ++groupCounter_;
    const ParticleType rule = particleTypeNamed(type);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.picture = newImage(picture, width, height);
        p.picture->name = "particle";
        p.picture->changesEveryFrame = true;
        p.picture->x = x;
        p.picture->y = y;
        p.picture->rotation = random.unit() * 360;
        p.particleXSpeed = xSpeedMin + (xSpeedMax - xSpeedMin) * random.unit();
        p.particleYSpeed = ySpeedMin + (ySpeedMax - ySpeedMin) * random.unit();
        p.particleType = rule;
        p.initX = x;
        p.initY = y;
        p.particleGroup = group;
        p.picture->tint = Color::rgb255(red, green, blue);
        p.distanceToGround = distanceToGround;
        switch (rule) {
            case ParticleType::spray:
            case ParticleType::bounce:
                // Faces the way it flies, and never drifts slowly sideways.
                if (p.particleXSpeed < 0) p.picture->xScale = -1;
                p.picture->rotation = 0;
                // The replacement speed keeps the direction drawn. With a range of -6 to 6, a draw
                // of 2 becomes 6 to 12 and a draw of -2 becomes -6 to -12; exactly 0 goes left.
                if (std::abs(p.particleXSpeed) < 4) {
                    const double fast = xSpeedMax + xSpeedMax * random.unit();
                    p.particleXSpeed = p.particleXSpeed > 0 ? fast : -fast;
                }
                break;
            case ParticleType::objectBounce:
            case ParticleType::flutter:
                p.life = kLongLife;
                break;
            default:
                p.life = kShortLife;
                break;
        }
        if (layer) {
            layer->insert(p.picture);
            layer->toFront();
        }
        particleList_.push_back(std::move(p));
    }
    // One listener serves all bursts. A second one would step every particle twice a frame.
    if (!tickListener_)
        tickListener_ = platform_.events.addFrameListener([this](const FrameEvent&) { updateParticles(); });
}

bool Particles::admitBurst() {
    // The budget takes in the latest frame before it decides. It skips a frame already seen, so
    // several bursts asked for in one frame change the share once at most, yet each is admitted or
    // refused separately.
    fillBudget_.update(platform_.frameTime());
    return fillBudget_.admit();
}

bool Particles::step(Particle& p) {
    DisplayObject& o = *p.picture;
    double& xs = p.particleXSpeed;
    double& ys = p.particleYSpeed;
    Random& random = platform_.random;
    auto move = [&] {
        o.x += xs;
        o.y += ys;
    };
    // Grows and fades out; false once the next fade step would go below 0.
    auto puff = [&](double rise) {
        // `rise` shifts the picture without building up in the speed: y grows downward, so dust
        // (-0.75) drifts up and starMagic (1) sinks.
        o.y += ys + rise;
        o.xScale += random.between(2, 7) / 100.0;
        o.yScale += random.between(2, 7) / 100.0;
        const double d = random.between(10, 30) / 1000.0;
        // True ends the burst. Alpha loses 0.01 to 0.03 a frame, so an opaque picture lasts
        // roughly 33 to 100 frames, and the step that would make it negative is not applied.
        const bool ended = o.alpha - d < 0;
        if (!ended) o.alpha -= d;
        o.rotation += random.between(1, 3);
        return ended;
    };
    // Keeps a bouncing object moving sideways at least at `least` per frame.
    auto keepMoving = [&](double least) {
        if (xs >= 0 && xs < least) xs = least;
        else if (xs < 0 && xs > -least) xs = -least;
    };
    auto bounceOff = [&](double floorY) {
        // Only a falling particle turns; one still below the floor on its way up would otherwise
        // be sent down again. A speed of 10 becomes -8, while 5 becomes -4, too weak, and is
        // redrawn between -4 and -10, so the bouncing never dies out.
        if (o.y > floorY && ys > 0) {
            ys = -0.8 * ys;
            if (ys > -6) ys = -4 - 6 * random.unit();
        }
    };
    auto offField = [&] { return o.x < kFarLeft || o.x > kFarRight; };

    switch (p.particleType) {
        case ParticleType::cloud:
            move();
            o.rotation += 0.25;
            // Drifts in a box of 10 up and down and 15 sideways around the start. The speed keeps
            // its size, so the step after a reversal undoes the one that left the box and cannot
            // flip it again.
            if (o.y > p.initY + 10 || o.y < p.initY - 10) ys = -ys;
            if (o.x > p.initX + 15 || o.x < p.initX - 15) xs = -xs;
            return false;
        case ParticleType::fireworks:
            ys += 0.5;
            move();
            o.rotation += 3;
            return o.y > kFarDown;
        case ParticleType::splash:
            ys += 0.5;
            move();
            o.rotation += 50;
            return o.y > kFarDown;
        case ParticleType::bubbles:
            ys -= 0.3;
            move();
            o.alpha = 0.6;
            o.rotation += 3;
            return o.y < kFarUp;
        case ParticleType::dust:
            return puff(-0.75);
        case ParticleType::starMagic:
            return puff(1);
        case ParticleType::bounce:
            ys += 0.5;
            // This type has no countdown and ends only past the left or right bound, so without
            // sideways speed it would bounce forever.
            keepMoving(0.4);
            move();
            o.rotation += 3;
            bounceOff(kBounceFloorY);
            return offField();
        case ParticleType::objectBounce:
            ys += 0.5;
            keepMoving(0.2);
            move();
            o.rotation += 3;
            // The floor is relative to the burst: started at y 200 with a distance of 50, it
            // bounces below 250.
            bounceOff(p.initY + p.distanceToGround);
            p.life -= 1;
            // Fades over the last ten frames of its life; the check keeps alpha from going
            // negative.
            if (p.life < 10 && o.alpha - 0.1 >= 0) o.alpha -= 0.1;
            return offField() || p.life < 1;
        case ParticleType::spray:
            move();
            return o.y < kFarUp || offField() || o.y > kFarDown;
        case ParticleType::fade:
            move();
            // After its 30 frames a picture still has about 55% of its starting alpha, so it
            // vanishes rather than fading out fully.
            o.alpha *= 0.98;
            p.life -= 1;
            return p.life < 1;
        case ParticleType::flutter:
            ys += 0.1;
            move();
            o.rotation += 3;
            o.alpha *= 0.99;
            p.life -= 1;
            return p.life < 1;
        case ParticleType::still:
            return false;
    }
    return false;
}

void Particles::updateParticles() {
    // Removal waits until the loop is over, because it erases from the list being walked. Another
    // burst that ended in the same frame is left for a later update.
    int groupToRemove = -1;
    for (Particle& p : particleList_)
        if (step(p)) groupToRemove = p.particleGroup;  // the last ended burst of the frame goes
    if (groupToRemove != -1) removeGroup(groupToRemove);
}

void Particles::removeParticles(int group) { removeGroup(group); }

void Particles::removeGroup(int group) {
    // The kept particles hold their order, oldest first. Each removed picture is destroyed here,
    // before its entry is overwritten or erased.
    auto gone = std::remove_if(particleList_.begin(), particleList_.end(), [group](Particle& p) {
        if (group != -1 && p.particleGroup != group) return false;
        p.picture->destroy();
        return true;
    });
    particleList_.erase(gone, particleList_.end());
    detachIfEmpty();
}

void Particles::detachIfEmpty() {
    if (!particleList_.empty() || !tickListener_) return;
    platform_.events.removeFrameListener(tickListener_);
    // Zero lets the next newEmitter() attach the listener again.
    tickListener_ = 0;
}

}  // namespace tb
