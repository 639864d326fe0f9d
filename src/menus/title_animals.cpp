// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/title_animals.h"

#include <cmath>

#include "menus/title_screen.h"
#include "menus/title_word_clearance.h"

namespace tb {

namespace {

// Checked once per frame for an animal at rest inside the box below, so a move starts after about
// 333 such frames on average.
constexpr double kStartChance = 0.003;   // per idle frame
constexpr double kStopChance = 0.1;      // per bounce
constexpr double kGravity = 0.3;
// Negative, so a landing turns the fall into a rise with nine tenths of its speed.
constexpr double kBounce = -0.9;
constexpr long long kOpenMinMs = 1000, kOpenMaxMs = 10000;
constexpr long long kClosedMinMs = 140, kClosedMaxMs = 240;
// Animals outside this box (a layer slid away) are left still.
constexpr double kActiveMinX = -200, kActiveMaxX = 600, kActiveMinY = -100, kActiveMaxY = 500;
const char* const kShuffle = "periodicShuffle";
const char* const kHop = "periodicHop";

}  // namespace

void TitleAnimals::loadTitleAnim() {
    if (!animals_.empty()) removeTitleAnim();
    const ScreenMetrics& s = app_.screen;
    Obj layer = app_.layers.titleAnimationGroup;
    layer->alpha = 0;
    const std::vector<TitleAnimalRecord>& records = app_.titleCharacter.animals;
    std::vector<Bounds> restBoxes;
    for (const TitleAnimalRecord& r : records) {
        // A mirrored picture has a negative scale, hence the absolute values: half sizes must be
        // positive for the box to keep left below right. Records hold positions relative to the
        // screen centre.
        const double w = r.w * std::abs(r.scaleX) / 2, h = r.h * std::abs(r.scaleY) / 2;
        restBoxes.push_back({s.halfW + r.x - w, s.halfH + r.y - h, s.halfW + r.x + w, s.halfH + r.y + h});
    }
    const std::vector<RestPlace> places =
        restPlacesClearOfWord(restBoxes, titleWordBounds(s), s.safeLeftX, s.safeRightX);
    animals_.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const TitleAnimalRecord& r = records[i];
        const RestPlace& place = places[i];
        TitleAnimal a;
        a.picture = newImage(app_.asset(r.image), r.w, r.h);
        a.picture->name = r.name;
        a.picture->xScale = r.scaleX * place.scale;
        a.picture->yScale = r.scaleY * place.scale;
        a.picture->x = place.x;
        a.picture->y = place.y;
        a.eyelids = newImage(app_.asset(r.eyelids), r.eyelidsW, r.eyelidsH);
        a.eyelids->name = r.name + "Eyelids";
        a.eyelids->xScale = r.eyelidsScaleX * place.scale;
        a.eyelids->yScale = r.eyelidsScaleY * place.scale;
        a.offsetX = r.eyelidsOffsetX * place.scale;
        a.offsetY = r.eyelidsOffsetY * place.scale;
        a.eyelidsInitXScale = a.eyelids->xScale;
        // Needs the picture already placed and scaled, because it takes the rest position and
        // facing from it. It also puts the picture into the layer, ahead of its eyelids.
        setAnimProperties(a, kShuffle, r.minX, r.maxX);
        layer->insert(a.eyelids);
        a.eyelids->x = a.picture->x + (a.picture->xScale > 0 ? a.offsetX : -a.offsetX);
        a.eyelids->y = a.picture->y + a.offsetY;
        animals_.push_back(a);
    }
    // Runs once the list is complete, since the blink callbacks search it. No animal is moving
    // yet, so this also replaces the initial shuffle with an even pick between shuffle and hop.
    for (TitleAnimal& a : animals_) charOpenEyes(a);
    // One listener serves all the animals. The check prevents a second one, which would run every
    // move twice per frame.
    if (!step_) step_ = app_.platform.events.addFrameListener([this](const FrameEvent&) { characterAnimations(); });
}

void TitleAnimals::setAnimProperties(TitleAnimal& a, const std::string& animation, double minX, double maxX) {
    a.animation = animation;
    a.minX = minX;
    a.maxX = maxX;
    a.ox = a.tx = a.picture->x;
    a.oy = a.ty = a.picture->y;
    a.xv = a.yv = 0;
    a.initXScale = a.picture->xScale;
    a.animateActive = false;
    a.animateScale = 0.5;
    a.animateDirection = 1;
    app_.layers.titleAnimationGroup->insert(a.picture);
}

void TitleAnimals::removeTitleAnim() {
    Platform& p = app_.platform;
    if (step_) p.events.removeFrameListener(step_);
    step_ = 0;
    for (auto it = animals_.rbegin(); it != animals_.rend(); ++it) {
        // The tween's callback would otherwise still be pending for eyelids that are about to be
        // destroyed.
        if (it->eyelidsTrans) p.tweens.cancel(it->eyelidsTrans);
        it->eyelids->destroy();
        it->picture->destroy();
    }
    animals_.clear();
}

void TitleAnimals::characterAnimations() {
    for (auto it = animals_.rbegin(); it != animals_.rend(); ++it) {
        TitleAnimal& a = *it;
        const Obj& pic = a.picture;
        const bool inside = pic->x > kActiveMinX && pic->x < kActiveMaxX && pic->y > kActiveMinY && pic->y < kActiveMaxY;
        if (!a.animation.empty() && inside) {
            if (a.animation == kShuffle) periodicShuffle(a);
            else periodicHop(a);
        }
        // Moves change only tx and ty. The copy also runs for animals outside the box, which holds
        // them where their move was paused.
        pic->x = a.tx;
        pic->y = a.ty;
        // The offset is mirrored by the current facing, which a shuffle can flip, so the lids stay
        // on the eyes.
        a.eyelids->x = pic->xScale > 0 ? pic->x + a.offsetX : pic->x - a.offsetX;
        a.eyelids->y = pic->y + a.offsetY;
    }
}

// Falls under gravity and bounces on the rest height; each bounce may end the move.
void TitleAnimals::bounce(TitleAnimal& a) {
    // y grows downwards, so a negative speed rises. Launched at -0.5, the animal is at -0.5, -0.7,
    // -0.6 and -0.2 from its rest height; the next step would reach 0.5, so it is put back to 0
    // and its speed of 1.0 becomes -0.9.
    a.ty += a.yv;
    a.yv += kGravity;
    if (a.ty > a.oy) {
        a.ty = a.oy;
        a.yv = kBounce * a.yv;
        // Drawn only on landing, so a move always ends at the rest height. A shuffle ends at
        // whatever x it has reached, while its limits stay tied to ox.
        if (app_.platform.random.unit() < kStopChance) {
            a.yv = 0;
            a.xv = 0;
            a.animateActive = false;
        }
    }
}

void TitleAnimals::periodicShuffle(TitleAnimal& a) {
    Random& r = app_.platform.random;
    if (a.animateActive) {
        const double facing = a.initXScale > 0 ? 1 : -1;
        // The width takes its size from yScale and its sign from the original facing times the
        // direction: a picture at -0.8 by 0.8 with direction -1 is drawn at 0.8.
        a.picture->xScale = facing * a.picture->yScale * a.animateDirection;
        const double lidFacing = a.eyelidsInitXScale > 0 ? 1 : -1;
        a.eyelids->xScale = lidFacing * a.eyelids->yScale * a.animateDirection;
        a.tx += a.xv;
        bounce(a);
        // minX and maxX are distances either side of ox. At a limit the animal is held there, and
        // speed and direction flip together so that it faces the way it moves; the new facing
        // shows on the next frame.
        if (a.tx > a.ox + a.maxX) {
            a.xv = -a.xv;
            a.tx = a.ox + a.maxX;
            a.animateDirection = -a.animateDirection;
        } else if (a.tx < a.ox - a.minX) {
            a.xv = -a.xv;
            a.tx = a.ox - a.minX;
            a.animateDirection = -a.animateDirection;
        }
    } else if (r.unit() < kStartChance) {
        a.animateActive = true;
        a.animateDirection = r.unit() < 0.5 ? -1 : 1;
        // Speed takes the sign of the direction and is at most 2 per frame.
        a.xv = r.unit() * 2 * a.animateDirection;
        a.yv = -a.animateScale;
    }
}

void TitleAnimals::periodicHop(TitleAnimal& a) {
    if (a.animateActive) {
        bounce(a);
    } else if (app_.platform.random.unit() < kStartChance) {
        a.animateActive = true;
        a.yv = -a.animateScale;
    }
}

// The blink cycle runs on tweens of the eyelids that change nothing visible,
// so destroying the eyelids ends it.
void TitleAnimals::charOpenEyes(TitleAnimal& animal) {
    Platform& p = app_.platform;
    animal.eyelids->alpha = 0;
    const double open = static_cast<double>(p.random.between(kOpenMinMs, kOpenMaxMs));
    Obj lids = animal.eyelids;
    // The callback looks the animal up by its eyelids instead of keeping the reference, which
    // would dangle once the list is cleared. Without a match the blinking simply stops.
    animal.eyelidsTrans = p.tweens.to(lids, {.alpha = 0}, open, Easing::linear, [this, lids] {
        for (TitleAnimal& a : animals_)
            if (a.eyelids == lids) return charBlink(a);
    });
    // The move is picked again at each opening of the eyes, but only at rest, so a shuffle under
    // way is not cut off with its sideways speed still set.
    if (!animal.animateActive) animal.animation = p.random.unit() < 0.5 ? kShuffle : kHop;
}

void TitleAnimals::charBlink(TitleAnimal& animal) {
    Platform& p = app_.platform;
    animal.eyelids->alpha = 1;
    const double closed = static_cast<double>(p.random.between(kClosedMinMs, kClosedMaxMs));
    Obj lids = animal.eyelids;
    // The new id replaces the finished tween's, so removal cancels whichever half of the blink is
    // running.
    animal.eyelidsTrans = p.tweens.to(lids, {.alpha = 1}, closed, Easing::linear, [this, lids] {
        for (TitleAnimal& a : animals_)
            if (a.eyelids == lids) return charOpenEyes(a);
    });
}

}  // namespace tb
