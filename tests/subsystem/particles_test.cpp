// SPDX-License-Identifier: GPL-2.0-or-later
// The particle engine on the headless platform: each type's life and end,
// the speed rules of flying and bouncing types, removal of whole bursts one
// per frame, and the per-frame rule attached only while particles live.
#include <gtest/gtest.h>

#include "particles/particles.h"
#include "platform/headless/headless_backend.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Creates bursts of particles, moves time on frame by frame and compares the engine's list and the
// pictures on the stage with expected numbers. SetUp puts two groups on a 512x384 headless stage;
// the bursts go into `layer`, while `other` gives the stage a second child to order against.
// `frames` drives the platform, whose frame event lets the engine move, fade and remove particles.
// Tests then read speeds and types from the particle list, and positions and opacity from the
// picture each particle holds. As y grows downwards, a negative y speed means rising.
struct ParticlesTest : ::testing::Test {
    TempDir documents, resources;
    HeadlessBackend backend{512, 384};
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Particles> particles;
    Obj layer = newGroup(), other = newGroup();

    void SetUp() override {
        PlatformConfig config{documents.path(), resources.path(), {}, 1};
        platform = std::make_unique<Platform>(backend, config);
        platform->diagnostics.setEnabled(false);
        particles = std::make_unique<Particles>(*platform);
        platform->stage->insert(layer);
        // `other` goes in after `layer`, so `layer` is last among the stage's children only if the
        // engine moves it there, which the last test relies on.
        platform->stage->insert(other);
    }
    // Members are destroyed in reverse order, which would drop the two groups before the engine;
    // the reset ends the engine while groups and platform still exist.
    void TearDown() override { particles.reset(); }

    void emit(const std::string& type, double x = 200, double y = 200, double xMin = -1, double xMax = 1,
              double yMin = -1, double yMax = 1, double ground = 0) {
        particles->newEmitter(layer, type, "tillowby/Images/Particles/star.png", 20, 20, 1, x, y, xMin, xMax, yMin,
                              yMax, 255, 255, 255, ground);
    }
    // Each pass asks for a time 1000/60 ms, about 16.7 ms, after the current one, so `n` counts
    // single frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform->runFrame(platform->now() + 1000.0 / 60);
    }
    // Reads the first entry, so it means "the only one" just when a single particle is alive; with
    // an empty list `at` throws.
    const Particle& only() { return particles->particleList().at(0); }
    // Frames until the list empties, at most `limit`.
    int framesToEnd(int limit = 2000) {
        int n = 0;
        // The limit keeps a type that never ends from hanging the test; the result is then `limit`
        // itself.
        while (particles->particleCount() > 0 && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(ParticlesTest, EachCountingTypeLivesItsFramesAndFades) {
    struct Case {
        const char* type;
        int frames;
        double endAlpha;  // 0: not checked
    };
    // The end values match a loss of 2% and of 1% a frame: 0.98^30 is about 0.545 and 0.99^100
    // about 0.366.
    const Case cases[] = {{"fade", 30, 0.545}, {"flutter", 100, 0.366}, {"objectBounce", 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        emit(c.type, 200, 200, -1, 1, -1, 1, 1000);
        // The handle is taken before the run because the particle has left the list by the time
        // its final opacity is read.
        Obj picture = only().picture;
        EXPECT_TRUE(picture->changesEveryFrame) << "drawn the renderer's fastest way";
        EXPECT_EQ(framesToEnd(), c.frames);
        if (c.endAlpha > 0) {
            EXPECT_NEAR(picture->alpha, c.endAlpha, 0.001);
        }
        EXPECT_TRUE(picture->isDestroyed());
        EXPECT_TRUE(layer->children().empty());
    }
}

TEST_F(ParticlesTest, ObjectBounceFadesOverItsLastTenFramesAndBouncesOffItsOwnGround) {
    emit("objectBounce", 200, 100, 0, 0, 0, 0, 30);
    double lowest = 0;
    bool rose = false;
    // These 90 frames pass at full opacity. Nine more at a loss of 0.1 each leave 0.1, and the
    // hundredth frame ends the particle.
    for (int i = 0; i < 90; ++i) {
        const double before = only().picture->y;
        frames(1);
        lowest = std::max(lowest, only().picture->y);
        rose = rose || only().picture->y < before;
    }
    EXPECT_TRUE(rose);
    EXPECT_LT(lowest, 100 + 30 + 20) << "turns back just below its ground line";
    EXPECT_EQ(only().picture->alpha, 1);
    // Both ends of the x speed range were 0, so a sideways speed can only come from the engine.
    EXPECT_GE(std::abs(only().particleXSpeed), 0.2) << "a still object is nudged sideways";
    frames(9);
    EXPECT_NEAR(only().picture->alpha, 0.1, 1e-9);
    frames(1);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticlesTest, BounceLeavesTheFloorFastEnough) {
    struct Case {
        double landingSpeed;
        // Upward speeds are negative, so `fastest` is the smaller number and forms the lower
        // bound.
        double fastest, slowest;  // range of the speed it leaves with
    };
    // It lands one frame after the start, with its speed grown by 0.5.
    const Case cases[] = {{5, -10, -4}, {10, -8, -8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landingSpeed);
        for (int i = 0; i < 20; ++i) {
            const double speed = c.landingSpeed - 0.5;
            // For a landing speed of 5 it starts at y 316 with speed 4.5; the frame raises that to
            // 5 and brings it to 321.
            emit("bounce", 200, 321 - c.landingSpeed, 5, 5, speed, speed);
            frames(1);
            const double leaving = particles->particleList().back().particleYSpeed;
            EXPECT_GE(leaving, c.fastest);
            EXPECT_LE(leaving, c.slowest);
            particles->removeParticles(-1);
        }
    }
}

TEST_F(ParticlesTest, SprayAndBounceFaceTheWayTheyFlyAndNeverDriftSlowly) {
    for (const char* type : {"spray", "bounce"}) {
        SCOPED_TRACE(type);
        int replaced = 0;
        for (int i = 0; i < 300; ++i) emit(type, 200, 200, -16, 16, -4, 4);
        for (const Particle& p : particles->particleList()) {
            const double speed = std::abs(p.particleXSpeed);
            EXPECT_GE(speed, 4);
            EXPECT_LE(speed, 32);
            // The emitted range stops at 16, so a higher speed shows that a slow draw was
            // replaced. With even draws a quarter of them, about 75 of 300, fall under 4.
            replaced += speed > 16;
            EXPECT_EQ(p.picture->xScale, p.particleXSpeed < 0 ? -1 : 1);
            EXPECT_EQ(p.picture->rotation, 0);
        }
        EXPECT_GT(replaced, 10) << "speeds under 4 become 16 to 32";
        particles->removeParticles(-1);
    }
}

TEST_F(ParticlesTest, PuffsRiseOrSinkStraightWhileTheyGrowAndFade) {
    struct Case {
        const char* type;
        double rise;
    };
    for (const Case c : {Case{"dust", -0.75}, Case{"starMagic", 1}}) {
        SCOPED_TRACE(c.type);
        // The x speed of 5 to 6 must have no effect, as x is expected to stay at 200.
        emit(c.type, 200, 200, 5, 6, 0.5, 0.5);
        frames(3);
        EXPECT_EQ(only().picture->x, 200);
        // After three frames dust is at 200 + 3 * (0.5 - 0.75) = 199.25 and starMagic at 200 + 3 *
        // 1.5 = 204.5.
        EXPECT_NEAR(only().picture->y, 200 + 3 * (0.5 + c.rise), 1e-9);
        EXPECT_GT(only().picture->xScale, 1.05);
        EXPECT_LT(only().picture->alpha, 1);
        const int left = framesToEnd();
        EXPECT_GT(left, 25);
        EXPECT_LT(left, 110);
    }
}

TEST_F(ParticlesTest, NotesMoveAsBubblesAtSixTenthsOpacity) {
    emit("notes", 200, 300, 0, 0, 0, 0);
    EXPECT_EQ(only().particleType, ParticleType::bubbles);
    frames(2);
    // The upward speed starts at 0 and gains 0.3 a frame, so two frames move it by 0.3 and then
    // 0.6.
    EXPECT_NEAR(only().picture->y, 300 - 0.3 - 0.6, 1e-9);
    EXPECT_EQ(only().picture->alpha, 0.6);
    EXPECT_GT(framesToEnd(), 60) << "a bubble ends only far above the screen";
}

TEST_F(ParticlesTest, UnknownTypeStandsStillUntilRemoved) {
    emit("cloudy", 200, 200, 3, 3, 3, 3);
    frames(500);
    ASSERT_EQ(particles->particleCount(), 1);
    EXPECT_EQ(only().picture->x, 200);
    particles->removeParticles(only().particleGroup);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_FALSE(particles->tickAttached());
}

TEST_F(ParticlesTest, OneBurstIsRemovedPerFrameTheLaterFirst) {
    emit("fade");
    emit("fade");
    EXPECT_EQ(particles->groupCounter(), 2);
    // Both bursts reach their thirtieth frame together, yet burst 2 goes in this frame and burst 1
    // has to wait for the next.
    frames(30);
    ASSERT_EQ(particles->particleCount(), 1);
    EXPECT_EQ(only().particleGroup, 1) << "the burst further down the list goes first";
    frames(1);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticlesTest, ABurstGoesAsAWholeWhenOneOfItsParticlesEnds) {
    particles->newEmitter(layer, "spray", "tillowby/Images/Particles/star.png", 20, 20, 5, 200, 200, -16, 16, -4, 4,
                          255, 255, 255, 0);
    EXPECT_EQ(particles->particleCount(), 5);
    int n = 0;
    while (particles->particleCount() == 5) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(particles->particleCount(), 0);
    // At the lowest sideways speed of 4 a frame, 1600 units take 400 frames, which makes the bound
    // 401.
    EXPECT_LE(n, 1600 / 4 + 1) << "the fastest leaves first and takes the others with it";
}

TEST_F(ParticlesTest, RemovingEverythingStopsTheTickAndANewBurstStartsItAgain) {
    // Counted before the first burst, so listeners that belong to the platform itself do not
    // disturb the comparisons below.
    const size_t idle = platform->events.frameListenerCount();
    EXPECT_FALSE(particles->tickAttached());
    for (const char* type : {"fade", "dust", "cloud", "objectBounce"}) emit(type);
    EXPECT_TRUE(particles->tickAttached());
    EXPECT_EQ(platform->events.frameListenerCount(), idle + 1) << "attached once however many bursts";
    frames(3);
    // An argument of -1 removes every burst at once, without the wait of one frame per burst.
    particles->removeParticles(-1);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(layer->children().empty());
    EXPECT_EQ(platform->events.frameListenerCount(), idle);
    emit("fade");
    EXPECT_EQ(particles->groupCounter(), 5) << "burst numbers keep counting";
    EXPECT_EQ(platform->events.frameListenerCount(), idle + 1);
    EXPECT_EQ(framesToEnd(), 30);
    EXPECT_EQ(platform->events.frameListenerCount(), idle);
}

TEST_F(ParticlesTest, ParticlesAreTintedSpunAndBringTheirLayerToTheFront) {
    particles->newEmitter(layer, "fade", "tillowby/Images/Particles/note.png", 35, 30, 1, 10, 20, 0, 0, 0, 0, 30, 30,
                          30, 0);
    EXPECT_EQ(platform->stage->children().back(), layer);
    const Particle& p = only();
    EXPECT_EQ(p.picture->imagePath, "tillowby/Images/Particles/note.png");
    EXPECT_EQ(p.picture->width(), 35);
    EXPECT_EQ(p.picture->height(), 30);
    // Colours are passed as 0 to 255 and stored as 0 to 1, so 30 becomes about 0.118.
    EXPECT_NEAR(p.picture->tint.r, 30 / 255.0, 1e-9);
    EXPECT_GE(p.picture->rotation, 0);
    EXPECT_LT(p.picture->rotation, 360);
    EXPECT_EQ(p.initX, 10);
    EXPECT_EQ(p.initY, 20);
}

}  // namespace
}  // namespace tb::testing
