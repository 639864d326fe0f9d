// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A tap on a placed sticker plays one of its catalogue animations: a hop, a
// spin, a walk across the screen and back, a flight, a shake, a rustle, a
// float, a waddle or a balloon's bob, with up to two sounds on the rotating
// sticker channels and the animation's particle effect. Motions step once a
// frame from velocities per ms; the spin alone is a tween. When the
// animation's time is up the sticker snaps back to its rest pose and the
// layout is written.
#include <string>

#include "core/app.h"
#include "platform/events.h"
#include "play/animation_effects.h"
#include "play/placed_sticker.h"

namespace tb {

class PlayScene;

class StickerAnimations {
public:
    StickerAnimations(App& app, PlayScene& scene, Particles& particles)
        : app_(app), scene_(scene), effects_(app, particles) {}

    // Starts one of the sticker's animations, chosen at random; (tapX, tapY)
    // is where the tapping finger lifted.
    void animateStartSticker(PlacedSticker& sticker, double tapX, double tapY);
    // Stops the sticker's animation and puts it back to its rest pose.
    void resetStickerAnim(PlacedSticker& sticker);
    // The per-frame motion of every placed sticker.
    void animateActors(const FrameEvent& event);

    // Which way the sticker's picture looks on screen.
    static bool facesLeft(const PlacedSticker& sticker);

    // Start routines, one per motion family.
    void startFloat(PlacedSticker& s, double duration);
    void startBalloon(PlacedSticker& s, double duration);
    void startHop(PlacedSticker& s, double duration);
    void startShake(PlacedSticker& s, double duration);
    void startRustle(PlacedSticker& s, double duration, double tapX, double tapY);
    void startWalk(PlacedSticker& s, Motion motion, double duration);
    void startWaddle(PlacedSticker& s, Motion motion, double duration);
    void startDart(PlacedSticker& s, Motion motion, double duration);
    void startFlying(PlacedSticker& s, Motion motion, double duration);

private:
    void startSpin(PlacedSticker& s);
    void startMotion(PlacedSticker& s, Motion motion, double tapX, double tapY);
    void beginTimed(PlacedSticker& s, Motion motion, double animTime);
    void holdRestPoint(PlacedSticker& s);
    void stepSticker(PlacedSticker& s, double timeMs);
    void applyMotionRule(PlacedSticker& s);
    void endMotion(PlacedSticker& s);
    void playSounds(PlacedSticker& s, const StickerAnimation& entry);

    App& app_;
    PlayScene& scene_;
    AnimationEffects effects_;
};

}  // namespace tb
