// SPDX-License-Identifier: GPL-2.0-or-later
// The particles an animating sticker gives off: every effect's pictures come
// from the pack, sized, placed and mirrored with the sticker, trailing behind
// a moving one; a spin gives off nothing.
#include <set>

#include <nlohmann/json.hpp>

#include "play/animation_effects.h"
#include "support/scene_fixture.h"

namespace tb::testing {
namespace {

using AnimationEffectsTest = SceneFixture;

// The tests that open this entry tap at the same 200, 250 to start its animation.
const std::string kCow = SceneFixture::entry(2, 4, 200, 250);

// Plays the effects one after another on the same sticker, so the scene must be clear of particles
// again before the next one starts.
TEST_F(AnimationEffectsTest, EveryEffectGivesOffPicturesThePackHolds) {
    const char* effects[] = {"smoke",       "stars",       "starMagic",  "dropDust",    "dust",     "fireSmoke",
                             "gallopDust",  "apples",      "eggs",       "acorns",      "pinecones", "carrots",
                             "basketballs", "cupcakes",    "coins",      "strawberries", "appleDrop", "barrelRandom",
                             "tentRandom",  "basketRandom", "bananaTrail", "hearts",     "splash",   "bubbles",
                             "bubbler",     "birds",       "leaves",     "heartsFloat", "monkeys",  "notes"};
    open("[" + kCow + "]");
    for (const char* effect : effects) {
        SCOPED_TRACE(effect);
        // Stops at a misspelt name, which would otherwise show up later as an effect without
        // pictures.
        ASSERT_TRUE(effectNamed(effect));
        setAnimations(2, 4, {animation("shake", effect, 3000)});
        tap(200, 250);
        std::set<std::string> pictures;
        // Pictures are gathered frame by frame because a particle may be gone again before the
        // loop ends.
        for (int i = 0; i < 150; ++i) {
            const int before = particles().particleCount();
            frames(1);
            EXPECT_LE(particles().particleCount(), before + 1) << "one particle a frame at most";
            for (const Particle& p : particles().particleList()) pictures.insert(p.picture->imagePath);
        }
        // With no pictures the loop below would check nothing and pass.
        ASSERT_FALSE(pictures.empty());
        for (const std::string& picture : pictures) {
            EXPECT_TRUE(app().platform.storage.exists(Directory::resources, picture)) << picture;
            EXPECT_EQ(picture.rfind("tillowby/Images/", 0), 0u) << picture;
        }
        EXPECT_EQ(particlesShown().size(), static_cast<size_t>(particles().particleCount()))
            << "every particle is drawn in the explosions layer";
        // Long enough for the 3000 ms animation to finish and its last particles to vanish.
        h->advance(8000);
        EXPECT_EQ(particles().particleCount(), 0);
    }
    EXPECT_FALSE(effectNamed("glitter"));
}

TEST_F(AnimationEffectsTest, ParticlesComeFromTheParticlePointScaledAndMirroredWithTheSticker) {
    struct Case {
        double scale;
        double x, y, size;  // of the first particle
    };
    // The particle point lies 35 right of and 10 above the sticker's centre at scale 1. At scale 2
    // that gives 200 + 70 = 270 and 250 - 20 = 230, with the size doubled from 25 to 50. A
    // negative scale mirrors x alone: -2 gives 200 - 70 = 130 but still 230, and -0.5 gives 200 -
    // 17.5 = 182.5 and 245.
    const Case cases[] = {{1, 235, 240, 25}, {2, 270, 230, 50}, {-2, 130, 230, 50}, {-0.5, 182.5, 245, 12.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        open("[" + entry(2, 4, 200, 250, 0, c.scale) + "]");
        setAnimations(2, 4, {animation("shake", "hearts", 1000, 0.5, 0.5, 35, -10)});
        tap(200, 250);
        frames(1);
        // An assertion, not an expectation, because the next line reads the first element.
        ASSERT_EQ(particles().particleCount(), 1);
        const Particle& p = particles().particleList()[0];
        EXPECT_DOUBLE_EQ(p.initX, c.x);
        EXPECT_DOUBLE_EQ(p.initY, c.y);
        EXPECT_DOUBLE_EQ(p.picture->width(), c.size);
        EXPECT_DOUBLE_EQ(p.picture->height(), c.size);
    }
}

// Calls emit() directly with the effect set by hand, so neither a tap nor a running animation is
// needed.
TEST_F(AnimationEffectsTest, ObjectsFromABiggerStickerAreBiggerAndBounceFurtherDown) {
    open("[" + entry(2, 4, 200, 250, 0, 2) + "]");
    AnimationEffects effects(app(), particles());
    PlacedSticker& s = sticker(0);
    s.effect = Effect::eggs;
    // A call may give off nothing, so it is repeated until the first egg appears, with 500 tries
    // as the limit.
    for (int i = 0; i < 500 && particles().particleCount() == 0; ++i) effects.emit(s, 100, 100);
    ASSERT_EQ(particles().particleCount(), 1);
    const Particle& egg = particles().particleList()[0];
    EXPECT_EQ(egg.particleType, ParticleType::objectBounce);
    EXPECT_EQ(egg.picture->imagePath, "tillowby/Images/Particles/egg.png");
    EXPECT_EQ(egg.picture->width(), 44);
    EXPECT_EQ(egg.picture->height(), 60);
    EXPECT_EQ(egg.distanceToGround, 20);
}

TEST_F(AnimationEffectsTest, PuffsTrailBehindAMovingStickerAndSpreadRoundAStandingOne) {
    struct Case {
        double xv;
        double low, high;
    };
    // A sticker moving right at 0.6 sends its puffs left at speeds from -6 to -3, one moving left
    // mirrors that, and one standing still spreads them from -1 to 1.
    const Case cases[] = {{0.6, -6, -3}, {-0.6, 3, 6}, {0, -1, 1}};
    open("[" + kCow + "]");
    AnimationEffects effects(app(), particles());
    PlacedSticker& s = sticker(0);
    s.effect = Effect::smoke;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xv);
        s.xv = c.xv;
        // No frames run between these calls, so no puff moves or expires and the count must come
        // to exactly 100.
        for (int i = 0; i < 100; ++i) effects.emit(s, 100, 100);
        ASSERT_EQ(particles().particleCount(), 100) << "smoke comes every frame";
        // Both start on the wrong side of the expected speeds, so the first puff replaces them.
        double least = 100, most = -100;
        for (const Particle& p : particles().particleList()) {
            least = std::min(least, p.particleXSpeed);
            most = std::max(most, p.particleXSpeed);
            EXPECT_GE(p.particleYSpeed, -1);
            EXPECT_LE(p.particleYSpeed, 1);
        }
        EXPECT_GE(least, c.low);
        EXPECT_LE(most, c.high);
        // Staying within the bounds isn't enough: the speeds must cover over 80% of the range,
        // which is 2.4 for the moving cases and 1.6 for the standing one. A constant speed would
        // fail here.
        EXPECT_GT(most - least, (c.high - c.low) * 0.8);
        // Empties the list, or the next case would count 200 puffs and take in speeds from this
        // one.
        particles().removeParticles(-1);
    }
}

TEST_F(AnimationEffectsTest, ASpinGivesOffNothing) {
    open("[" + kCow + "]");
    // The animation names an effect that does give off particles on a shake, so it is the spin
    // that holds them back.
    setAnimations(2, 4, {animation("spin", "hearts", 1000)});
    tap(200, 250);
    frames(30);
    // Shows the tap took hold and the sticker is turning; without it, a count of zero could just
    // mean that nothing had started.
    EXPECT_NE(sticker(0).image->rotation, 0);
    EXPECT_EQ(particles().particleCount(), 0);
    frames(40);
    EXPECT_FALSE(sticker(0).animating());
}

TEST_F(AnimationEffectsTest, LateFramesThinAnEffectsParticlesAndOnTimeOnesKeepThemAll) {
    open("[" + kCow + "]");
    setAnimations(2, 4, {animation("shake", "smoke", 3000)});
    // Counts the bursts given off over 40 frames, each reported as drawn in
    // this share of its period.
    auto given = [&](double load) {
        tap(200, 250);
        const int before = particles().groupCounter();
        for (int i = 0; i < 40; ++i) {
            // Reported ahead of the frame it should affect. A load of 0.5 is a frame drawn in half
            // its period, 1.5 one that overran by half.
            app().platform.reportFrameTime(load * kFrame, kFrame);
            frames(1);
        }
        particles().removeParticles(-1);
        // Counts groups begun, not particles alive, so clearing the particles just above must
        // leave this counter alone.
        return particles().groupCounter() - before;
    };
    const int onTime = given(0.5);
    EXPECT_GE(onTime, 38) << "one a frame while the animation runs";
    const int late = given(1.5);
    // In whole numbers: 40 bursts on time make the limit 80 / 3 = 26, so at most 25 may come when
    // frames are late.
    EXPECT_LT(late, onTime * 2 / 3);
    EXPECT_GT(late, 0) << "a few always go";
}

}  // namespace
}  // namespace tb::testing
