// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The animated sky behind the title and the carousel: a bobbing sun, clouds
// that drift from right to left for ever, and the ground strip. Built once at
// start-up and left running; the play scene simply covers it.
#include <vector>

#include "core/app.h"
#include "core/verbs.h"
#include "platform/events.h"
#include "platform/timers.h"

namespace tb {

class TitleAnimals;

class TitleBackdrop final : public BackdropControl {
public:
    TitleBackdrop(App& app, TitleAnimals& animals) : app_(app), animals_(animals) {}

    // The sky picture, at the back of the stage. Once, at start-up.
    void loadSky();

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

    // The ground fades out as a scene is chosen, and is back at once after it.
    void hideGround();
    void showGround();
    void setAsideUnderScene() override;

    Obj bg;  // the sky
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
    TitleAnimals& animals_;
    ListenerId sunStep_ = 0;
    TimerId cloudTimer_ = 0;
};

}  // namespace tb
