// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The girl of the title and of every scene's intro: she rises from below the
// screen, waves, swings her arm down, then breathes, sways, blinks and tilts
// her head until she is sent away.
#include <vector>

#include "core/app.h"
#include "core/verbs.h"
#include "platform/events.h"
#include "platform/timers.h"
#include "platform/tweens.h"

namespace tb {

class TitleGirl final : public IntroCharacter {
public:
    explicit TitleGirl(App& app) : app_(app) {}

    // Builds the girl at content x below the screen and lets her rise.
    void startCharAnim(double x) override;
    // Stops her; "down" drops her away, "fade" fades her out; the figure is
    // destroyed when that ends.
    void removeCharAnim(const std::string& mode) override;

    // Per-frame step while she stands.
    void animateObject();
    void initAnimation();
    void blink();
    void openEyes();
    void tiltHeadLeft();
    void tiltHeadRight();

    bool present() const { return static_cast<bool>(charFigure); }

    Obj charFigure;
    Obj legs, leftArm, rightArm1, rightArm2, torso, head, hair, eyelids;
    Obj rightArm;  // whichever right arm is current
    int frame = 0;
    bool waving = false;
    double animatedYPosition = 0;
    double charFloatRange = 0.05;
    double charRotationRange = 0.005;
    double charRotationRate = 30;

private:
    Obj buildPart(const std::string& name, const Obj& figure);
    void stopTimers();
    App& app_;
    TweenId riseTween_ = 0;
    TimerId blinkTimer_ = 0, eyeTimer_ = 0, tiltTimer_ = 0;
    ListenerId step_ = 0;
};

}  // namespace tb
