// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The animated sky behind the title and the carousel: a bobbing sun, clouds
// that drift from right to left for ever, and the ground strip. Built once at
// start-up and left running; the play scene simply covers it.
#include <vector>

#include "platform/events.h"
#include "platform/timers.h"
#include "core/app.h"

namespace tb {

class TitleBackdrop {
public:
    explicit TitleBackdrop(App& app) : app_(app) {}

    // Builds the sun, the first two clouds and the ground, starts the cloud
    // timer and the sun's step, builds the title animals and fades it all in
    // when the title is showing.
    void bgAnimationStart();
    // Per-frame bob of the sun.
    void sunFloat();
    // A new cloud on its first drift.
    void spawnCloud();
    // The next drift of a cloud that has left the screen.
    void repeatBgAnimation(const Obj& cloud);

    Obj bgSunGroup, sun;
    Obj bgCloudsOneGroup;
    std::vector<Obj> cir1;  // clouds, in order of creation
    Obj bgGround;
    int sunFrame = 0;       // frames counted since the sun started
    double sunInitY = 70;   // the sun's resting y
    int cloudNumber = 1;    // number of the next cloud spawnCloud makes

private:
    double randomScale();
    double sunBottom() const;
    App& app_;
    ListenerId sunStep_ = 0;
    TimerId cloudTimer_ = 0;
};

}  // namespace tb
