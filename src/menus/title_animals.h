// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The five farm animals of the title: they blink at random and now and then
// scoot sideways with small bounces or jiggle in place.
#include <string>
#include <vector>

#include "core/app.h"
#include "platform/events.h"
#include "platform/tweens.h"

namespace tb {

struct TitleAnimal {
    Obj picture;
    Obj eyelids;
    double ox = 0, oy = 0;  // rest position
    double tx = 0, ty = 0;  // target, copied into the position each frame
    double minX = 0, maxX = 0;
    double xv = 0, yv = 0;
    double initXScale = 1;
    double eyelidsInitXScale = 1;
    double offsetX = 0, offsetY = 0;  // eyelids from the animal
    std::string animation;            // "periodicShuffle" or "periodicHop"
    bool animateActive = false;
    double animateScale = 0.5;
    int animateDirection = 1;
    TweenId eyelidsTrans = 0;
};

class TitleAnimals {
public:
    explicit TitleAnimals(App& app) : app_(app) {}

    // Builds the animals with their eyelids in titleAnimationGroup, leaves the
    // layer transparent and starts their step.
    void loadTitleAnim();
    // Stops their step and blinks and destroys them, the last added first.
    void removeTitleAnim();

    void characterAnimations();
    void charOpenEyes(TitleAnimal& animal);
    void charBlink(TitleAnimal& animal);

    const std::vector<TitleAnimal>& animals() const { return animals_; }
    std::vector<TitleAnimal>& animals() { return animals_; }
    bool running() const { return step_ != 0; }

private:
    void setAnimProperties(TitleAnimal& animal, const std::string& animation, double minX, double maxX);
    void periodicShuffle(TitleAnimal& a);
    void periodicHop(TitleAnimal& a);
    void bounce(TitleAnimal& a);
    App& app_;
    std::vector<TitleAnimal> animals_;
    ListenerId step_ = 0;
};

}  // namespace tb
