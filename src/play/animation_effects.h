// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The particles a sticker's animation gives off while its motion runs: dust
// behind a running animal, eggs from a shaking chicken, hearts, bubbles,
// notes, birds and the like. Each effect id asks the particle engine for at
// most one one-particle burst a frame, from the sticker's particle point,
// sized with the sticker; fewer while drawn frames run late (the particles'
// fill budget).
#include "core/app.h"
#include "particles/particles.h"
#include "play/placed_sticker.h"

namespace tb {

class AnimationEffects {
public:
    AnimationEffects(App& app, Particles& particles) : app_(app), particles_(particles) {}

    // One frame of the sticker's effect from (px, py).
    void emit(const PlacedSticker& sticker, double px, double py);

private:
    App& app_;
    Particles& particles_;
};

}  // namespace tb
