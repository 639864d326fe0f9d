// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Bursts of short-lived pictures (dust, stars, bubbles, hearts, leaves,
// notes, bouncing objects, birds) moved every frame by the fixed rule of
// their type. A burst is destroyed as a whole as soon as one of its particles
// meets its type's end condition. The per-frame rule is attached to the frame
// tick only while particles live, so an idle scene costs nothing.
//
// Speeds are content units per frame; the rules assume 60 frames a second.
#include <string>
#include <vector>

#include "particles/fill_budget.h"
#include "platform/platform.h"

namespace tb {

enum class ParticleType { cloud, fireworks, splash, bubbles, dust, starMagic, bounce, objectBounce, spray, fade, flutter, still };

// The rule of a type name; "notes" move as "bubbles"; unknown names stand still.
ParticleType particleTypeNamed(const std::string& name);

struct Particle {
    Obj picture;
    ParticleType particleType = ParticleType::still;
    double particleXSpeed = 0, particleYSpeed = 0;
    double initX = 0, initY = 0;  // the start point of its burst
    int particleGroup = 0;
    int life = 30;                // frames left, for the types that count down
    double distanceToGround = 0;  // bounce depth below initY ("objectBounce")
};

class Particles {
public:
    explicit Particles(Platform& platform) : platform_(platform) {}
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // One burst of `count` particles of `picture` at width x height, started
    // at (x, y) with speeds drawn uniformly from the ranges, tinted (0-255
    // channels), inserted into `layer`, which comes to the front each time.
    void newEmitter(const Obj& layer, const std::string& type, const std::string& picture, double width, double height,
                    int count, double x, double y, double xSpeedMin, double xSpeedMax, double ySpeedMin,
                    double ySpeedMax, int red, int green, int blue, double distanceToGround);
    // Whether an effect's next burst should go, within the fill budget of
    // the frames drawn lately (see FillBudget).
    bool admitBurst();
    const FillBudget& fillBudget() const { return fillBudget_; }
    // Destroys the burst with that number, or every particle for -1.
    void removeParticles(int group);
    // The per-frame rule: moves every particle; removes at most one ended burst.
    void updateParticles();

    const std::vector<Particle>& particleList() const { return particleList_; }
    int particleCount() const { return static_cast<int>(particleList_.size()); }
    int groupCounter() const { return groupCounter_; }
    bool tickAttached() const { return tickListener_ != 0; }

private:
    // Applies the particle's rule for one frame; true when it meets its end.
    bool step(Particle& p);
    void removeGroup(int group);
    void detachIfEmpty();

    Platform& platform_;
    std::vector<Particle> particleList_;  // oldest first
    int groupCounter_ = 0;                // number of the last burst; only grows
    ListenerId tickListener_ = 0;
    FillBudget fillBudget_;
};

}  // namespace tb
