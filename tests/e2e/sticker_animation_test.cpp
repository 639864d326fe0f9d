// SPDX-License-Identifier: GPL-2.0-or-later
// Tapping placed stickers: the chosen animation's motion, its sounds on the
// rotating channels, its particles, the snap back to the rest pose and the
// layout, which is written only at rest.
#include <cmath>

#include <nlohmann/json.hpp>

#include "support/scene_fixture.h"

namespace tb::testing {
namespace {

using StickerAnimationTest = SceneFixture;

// One ready-made JSON entry. The tests wrap it in brackets, alone or joined to others by a comma,
// to form a slot for open().
const std::string kCow = SceneFixture::entry(2, 4, 200, 250);

TEST_F(StickerAnimationTest, ATappedCowGallopsAcrossWithItsSoundsAndDustAndComesBackToRest) {
    open("[" + kCow + "]");
    // The whole text is kept, so the check during the flight also notices a rewrite that changes
    // no value.
    const std::string savedBefore = documents.read("stickerData.txt");
    // The result is dropped on purpose: it empties the log, so the next query holds just the calls
    // made from the tap on.
    h->query("audio");
    tap(200, 250);

    // Zero means "not heard". It lies below both channel ranges, so a missing sound fails the
    // range checks.
    int cowChannel = 0, gallopChannel = 0;
    for (const auto& call : h->query("audio"))
        if (call["call"] == "play") {
            const std::string sound = call["sound"];
            if (sound.ends_with("/cow1.mp3")) cowChannel = call["channel"];
            if (sound.ends_with("/gallop.mp3")) gallopChannel = call["channel"];
        }
    EXPECT_GE(cowChannel, 20);
    EXPECT_LE(cowChannel, 23);
    EXPECT_GE(gallopChannel, 24);
    EXPECT_LE(gallopChannel, 27);
    // The state names the channel for the next first sound, one past the one just used: a cow on
    // 20 leaves 21.
    EXPECT_EQ(h->state()["stickerChannelOne"], cowChannel + 1);

    h->advance(300);
    PlacedSticker& cow = sticker(0);
    EXPECT_EQ(cow.animation, Motion::flyLeft);
    // 300 ms at 0.6 is 180 units, so the cow is near 20, still well short of the wrap line at
    // -200.
    EXPECT_LT(cow.x(), 100) << "0.6 units a ms to the left";
    const auto dust = particlesShown();
    EXPECT_GT(dust.size(), 5u);
    for (const auto& p : dust) EXPECT_EQ(p["image"], "tillowby/Images/Particles/whiteTransparentParticle.png");
    EXPECT_EQ(documents.read("stickerData.txt"), savedBefore) << "nothing is written mid-animation";

    // With the 300 ms above this makes 1600 ms since the tap, enough for the whole flight, so the
    // rest pose must be exact again.
    h->advance(1300);
    EXPECT_FALSE(cow.animating());
    EXPECT_EQ(cow.image->x, 200);
    EXPECT_EQ(cow.image->y, 250);
    EXPECT_EQ(cow.image->rotation, 0);
    EXPECT_EQ(cow.image->xScale, 1);
    EXPECT_EQ(cow.image->anchorX, 0.5);
    // The file is an array of slots, each an array of entries, hence the two at(0) calls on the
    // earlier text.
    const auto saved = savedSlot().at(0), before = nlohmann::json::parse(savedBefore).at(0).at(0);
    for (const char* key : {"setID", "stickerID", "x", "y", "rotation", "scale", "locked"})
        EXPECT_EQ(saved[key], before[key]) << key;

    // Dust outlives the flight that threw it, so it gets its own time to fade. The per-frame tick
    // must detach once no particle is left.
    h->advance(3000);
    EXPECT_TRUE(particlesShown().empty());
    EXPECT_EQ(particles().particleCount(), 0);
    EXPECT_FALSE(particles().tickAttached());
}

// Every motion, started from a tilted sticker: it moves, and ends upright at
// its place with nothing left moving, written at rest.
TEST_F(StickerAnimationTest, EveryMotionMovesThenEndsUprightAtRestWithNoSpeedLeft) {
    const char* motions[] = {"hop",       "shake",      "rustle",      "float",      "balloon",
                             "walkleft",  "walkright",  "dartleft",    "dartright",  "waddleleft",
                             "waddleright", "flyleft",  "flyright",    "spin"};
    // The scene is opened once for the whole loop, so each motion starts from the pose the one
    // before it left behind.
    open("[" + entry(2, 4, 200, 250, 30) + "]");
    for (const char* motion : motions) {
        SCOPED_TRACE(motion);
        // The pivot at 0.9 lies 0.4 of the height below the centre, so the anchor check at the end
        // proves that it was put back.
        setAnimations(2, 4, {animation(motion, "", 1000, 0.5, 0.9)});
        tap(200, 250);
        PlacedSticker& s = sticker(0);
        ASSERT_TRUE(s.animating());
        bool moved = false;
        for (int i = 0; i < 50; ++i) {
            frames(1);
            const DisplayObject& o = *s.image;
            // 72 is half the cow's 144 units, so its top edge rests at 178. The edge is used for
            // height because moving the pivot changes the image's y without moving the picture.
            // One difference is enough, as a motion need not change them all.
            moved = moved || o.contentBounds().yMin != 250 - 72 || std::abs(o.x - 200) > 1 || o.rotation != 0 ||
                    o.xScale != 1;
        }
        EXPECT_TRUE(moved);
        // These 20 frames and the 50 above must together outlast the 1000 ms animation.
        frames(20);
        EXPECT_FALSE(s.animating());
        EXPECT_EQ(s.image->x, 200);
        EXPECT_EQ(s.image->y, 250);
        EXPECT_EQ(s.image->rotation, 0) << "a tilted sticker animates upright and stays upright";
        EXPECT_EQ(s.image->xScale, 1);
        EXPECT_EQ(s.image->yScale, 1);
        EXPECT_EQ(s.image->anchorY, 0.5);
        EXPECT_EQ(s.xv, 0);
        EXPECT_EQ(s.yv, 0);
        EXPECT_EQ(s.rv, 0);
        EXPECT_EQ(s.sv, 0);
        EXPECT_EQ(s.soundOne, 0);
        const auto saved = savedSlot().at(0);
        EXPECT_EQ(saved["x"], 200);
        EXPECT_EQ(saved["y"], 250);
        EXPECT_EQ(saved["rotation"], 0);
    }
}

TEST_F(StickerAnimationTest, SidewaysMotionsGoTheWayTheStickerLooksAndSpinsTurnThatWay) {
    struct Case {
        const char* direction;
        double scale;
        const char* catalogue;
        Motion runs;  // its sign of travel follows
    };
    // The catalogue's id gives just the kind of motion; the side comes from the direction, flipped
    // by a negative scale. A "right" sticker at scale -1 looks left, so "dartright" runs as
    // dartLeft. "leftLocked" flips just as "left" does.
    const Case cases[] = {
        {"left", 1, "walkleft", Motion::walkLeft},        {"left", 1, "walkright", Motion::walkLeft},
        {"left", -1, "walkleft", Motion::walkRight},      {"right", 1, "flyleft", Motion::flyRight},
        {"right", -1, "dartright", Motion::dartLeft},     {"leftLocked", 1, "waddleright", Motion::waddleLeft},
        {"leftLocked", -1, "flyright", Motion::flyRight}, {"left", -1, "spin", Motion::spin},
        {"left", 1, "spin", Motion::spin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.scale) + " " + c.catalogue);
        open("[" + entry(2, 4, 200, 250, 0, c.scale) + "]");
        // Must be set before the tap, which is when the motion is chosen.
        sticker(0).direction = c.direction;
        setAnimations(2, 4, {animation(c.catalogue)});
        tap(200, 250);
        PlacedSticker& s = sticker(0);
        EXPECT_EQ(s.animation, c.runs);
        frames(10);
        // Lists the rightward motions by name; a new table row that runs another one needs it
        // added here, or its checks expect leftward travel.
        const bool right = c.runs == Motion::walkRight || c.runs == Motion::flyRight || c.runs == Motion::dartRight;
        if (c.runs == Motion::spin) {
            // For "left" at scale -1 the two sides differ, so it looks right and the spin must
            // have a positive rotation.
            const bool facesLeft = (c.scale > 0) == (std::string(c.direction) != "right");
            EXPECT_EQ(s.image->rotation > 0, !facesLeft) << "clockwise when it looks right";
        } else {
            EXPECT_EQ(s.xv > 0, right);
            EXPECT_EQ(s.image->x > 200, right);
        }
    }
}

TEST_F(StickerAnimationTest, AWalkerLeavesAtTheWrapLineComesBackFromTheOtherAndSnapsOntoItsPlace) {
    struct Case {
        double scale;  // the cow looks left; mirrored it looks, and walks, right
        double speed;
        double leaves, returns;
    };
    // Both ways cover 900 units: 400 out and 500 back for the left walker, 500 and 400 for the
    // right one. At 0.6 a ms that takes the 1500 ms given below, so the walk ends close to its
    // place.
    for (const Case c : {Case{1, -0.6, -200, 700}, Case{-1, 0.6, 700, -200}}) {
        SCOPED_TRACE(c.scale);
        open("[" + entry(2, 4, 200, 250, 0, c.scale) + "]");
        setAnimations(2, 4, {animation("walkleft", "", 1500)});
        tap(200, 250);
        PlacedSticker& s = sticker(0);
        EXPECT_DOUBLE_EQ(s.xv, c.speed);
        int wraps = 0;
        double prev = 200;
        while (s.animating()) {
            frames(1);
            // The frame that ends the walk also snaps the sticker home; leaving here keeps that
            // snap out of the step and wrap checks.
            if (!s.animating()) break;
            const double x = s.image->x;
            // An ordinary step is 0.6 * kFrame and a wrap jumps about 900 units, so 100 tells them
            // apart.
            if (std::abs(x - prev) > 100) {
                ++wraps;
                EXPECT_LE(std::abs(prev - c.leaves), 0.6 * kFrame + 1e-9) << "leaves within a frame of the wrap line";
                // Exact, because the overshoot past the first line is not carried over to the
                // other side.
                EXPECT_EQ(x, c.returns) << "comes back from the other wrap line";
            }
            prev = x;
            EXPECT_LE(s.image->y, 250) << "its hops never go below its rest line";
        }
        EXPECT_EQ(wraps, 1);
        EXPECT_EQ(s.image->x, 200);
        EXPECT_EQ(s.image->y, 250);
    }
}

TEST_F(StickerAnimationTest, AHopBouncesOnTheLineItsFeetRestOnKeepingSeventyPercentOfItsSpeed) {
    open("[" + kCow + "]");
    // Pivot at the feet, 0.45 of the cow's 144 units below its centre.
    setAnimations(2, 4, {animation("hop", "", 3000, 0.5, 0.95)});
    tap(200, 250);
    PlacedSticker& s = sticker(0);
    // 250 + 64.8 = 314.8. With the pivot moved there, the image's y is the height of the feet, not
    // of the centre.
    const double feet = 250 + 0.45 * 144;
    EXPECT_DOUBLE_EQ(s.image->y, feet) << "the picture stays where it was";
    frames(1);
    EXPECT_NEAR(s.image->y, feet - 0.3 * kFrame, 1e-9) << "its first frame lifts it, with no jump";
    int bounces = 0;
    for (int i = 0; i < 150; ++i) {
        // Read before the frame runs, since the bounce replaces it.
        const double falling = s.yv;
        frames(1);
        ASSERT_TRUE(s.animating());
        EXPECT_LE(s.image->y, feet);
        if (falling > 0 && s.yv < 0) {
            ++bounces;
            // The value gains 0.02 first, then is reversed at 70 percent: 0.28 coming in leaves as
            // -0.21.
            EXPECT_NEAR(s.yv, -0.7 * (falling + 0.02), 1e-12);
        }
    }
    EXPECT_GE(bounces, 2);
}

TEST_F(StickerAnimationTest, ABalloonsScaleFactorNeverDropsBelowOneTenth) {
    open("[" + entry(2, 4, 200, 250, 0, -1.5) + "]");
    setAnimations(2, 4, {animation("balloon", "", 3000)});
    tap(200, 250);
    PlacedSticker& s = sticker(0);
    frames(5);
    EXPECT_NE(s.trackScale, 1);
    EXPECT_LT(s.image->xScale, 0) << "a mirrored balloon stays mirrored";
    // Forces the factor far below the floor within a single frame.
    s.sv = -1;  // a hard squeeze
    frames(1);
    EXPECT_EQ(s.trackScale, 0.1);
    // The factor multiplies the resting scale: 0.1 * 1.5 = 0.15, with the mirror sign kept on
    // xScale alone.
    EXPECT_DOUBLE_EQ(s.image->xScale, -0.15);
    EXPECT_DOUBLE_EQ(s.image->yScale, 0.15);
    // Long enough for the 3000 ms to run out; the resting scale then returns exactly, whatever the
    // squeeze did.
    frames(200);
    EXPECT_EQ(s.image->xScale, -1.5);
    EXPECT_EQ(s.image->yScale, 1.5);
}

TEST_F(StickerAnimationTest, AWaddlesFirstFrameTiltsItTheWayItWalks) {
    for (const char* id : {"waddleleft", "waddleright"}) {
        SCOPED_TRACE(id);
        // The facing decides the side, so the right waddle needs a mirrored cow; the id alone
        // would not turn it.
        open("[" + entry(2, 4, 200, 250, 0, std::string(id) == "waddleleft" ? 1 : -1) + "]");
        setAnimations(2, 4, {animation(id)});
        tap(200, 250);
        frames(1);
        // The sine term is about 1.41 and works against the first one, so the sum is negative for
        // a frame longer than about 3.5 ms. A right waddle negates both terms.
        const double tilt = -0.4 * kFrame + 5 * std::sin(1 / 3.5);  // counter-clockwise for a left waddle
        EXPECT_NEAR(sticker(0).image->rotation, std::string(id) == "waddleleft" ? tilt : -tilt, 1e-9);
    }
}

TEST_F(StickerAnimationTest, NoLayoutIsWrittenWhileAnyStickerAnimates) {
    open("[" + kCow + "," + entry(2, 6, 400, 250) + "]");
    tap(200, 250);
    // The four steps take 68 ms, so the drop falls well inside the cow's flight.
    h->run("touch began 400 250\nadvance 17\ntouch moved 430 270\nadvance 17\ntouch moved 450 300\nadvance 17\n"
           "touch ended 450 300\nadvance 17\n");
    // Looked up by stickerID, because picking a sticker moves it to the end of the order.
    EXPECT_EQ(find(6)->x(), 450);
    EXPECT_EQ(savedSlot().at(1)["x"], 400) << "the cow still flies";
    h->advance(1600);
    EXPECT_EQ(savedSlot().at(1)["x"], 450) << "written when the cow's flight ends";
    EXPECT_EQ(savedSlot().at(1)["y"], 300);
    EXPECT_EQ(savedSlot().at(1)["stickerID"], 6);
}

TEST_F(StickerAnimationTest, TouchingAnAnimatingStickerPutsItBackStopsItsSoundsAndATapStartsAgain) {
    open("[" + kCow + "]");
    tap(200, 250);
    h->advance(100);
    PlacedSticker& s = sticker(0);
    // The touch has to land on the picture where it is now, in mid-flight, not at its rest place.
    const double x = s.x(), y = s.y();
    // Copied before the touch, which ends the animation and may change what the sticker holds.
    const int one = s.soundOne, two = s.soundTwo;
    h->query("audio");
    h->run("touch began " + std::to_string(x) + " " + std::to_string(y) + "\n");
    EXPECT_FALSE(s.animating());
    EXPECT_EQ(s.x(), 200);
    EXPECT_EQ(s.y(), 250);
    std::vector<int> stopped;
    for (const auto& call : h->query("audio"))
        if (call["call"] == "stop") stopped.push_back(call["channel"]);
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), one), stopped.end());
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), two), stopped.end());
    // Pressed and lifted at the same point, so it counts as a tap although the sticker has jumped
    // away from under the finger.
    h->run("advance 17\ntouch ended " + std::to_string(x) + " " + std::to_string(y) + "\n");
    EXPECT_TRUE(s.animating()) << "the touch that put it back was a tap: a new animation starts";
}

TEST_F(StickerAnimationTest, AnEntryWithoutMotionPlaysOnlyItsSoundsAndTheDropSound) {
    open("[" + kCow + "]");
    // Dust is named here although there is no motion, so the particle count at the end shows that
    // dust needs a motion.
    StickerAnimation sounds = animation("", "dust");
    sounds.sound = "cow";
    setAnimations(2, 4, {sounds});
    h->query("audio");
    tap(200, 250);
    std::vector<std::pair<int, std::string>> played;
    for (const auto& call : h->query("audio"))
        if (call["call"] == "play") played.emplace_back(call["channel"], call["sound"]);
    ASSERT_EQ(played.size(), 2u);
    // 20 is the first channel of its rotation, which holds because nothing has been tapped since
    // the scene opened.
    EXPECT_EQ(played[0], (std::pair<int, std::string>{20, "tillowby/Audio/cow1.mp3"}));
    EXPECT_EQ(played[1], (std::pair<int, std::string>{12, "tillowby/Audio/pop.mp3"}));
    EXPECT_EQ(h->state()["stickerChannelTwo"], 24) << "no second sound, no turn of its channel";
    EXPECT_FALSE(sticker(0).animating());
    frames(30);
    EXPECT_EQ(particles().particleCount(), 0);
}

// An animation id with no motion leaves the sticker standing still, counted
// as animating until it is touched; it does not hold back the layout.
TEST_F(StickerAnimationTest, AnUnknownMotionStandsStillUntilTouchedAndTheLayoutIsStillWritten) {
    open("[" + kCow + "," + entry(2, 6, 400, 250) + "]");
    setAnimations(2, 4, {animation("moonwalk", "dust", 1500, 0.5, 0.9)});
    tap(200, 250);
    PlacedSticker& cow = *find(4);
    frames(120);
    EXPECT_EQ(cow.animation, Motion::still);
    // The pivot at 0.9 shifts the image's y to 307.6, so the top edge is compared instead.
    EXPECT_NEAR(cow.image->contentBounds().yMin, 250 - 72, 1e-9) << "the picture has not moved";
    EXPECT_EQ(particles().particleCount(), 0);
    h->run("touch began 400 250\nadvance 17\ntouch moved 450 300\nadvance 17\ntouch ended 450 300\nadvance 17\n");
    const auto slot = savedSlot();
    EXPECT_EQ(slot.at(1)["x"], 450);
    // 250 is the centre at rest, not the 307.6 that the moved pivot gives the image.
    EXPECT_EQ(slot.at(0)["y"], 250) << "the standing cow is written at its rest pose";
    // A 50-unit drag rather than a tap: a release within 30 units would start the animation again.
    h->run("touch began 200 250\nadvance 17\ntouch moved 200 300\nadvance 17\ntouch ended 200 300\nadvance 17\n");
    EXPECT_FALSE(cow.animating());
    EXPECT_EQ(cow.image->anchorY, 0.5);
}

TEST_F(StickerAnimationTest, ThirtyTapsInARowLeaveEveryStickerAtRestAndNoParticle) {
    // Thirty different stickers of every category on a grid.
    open("[]");
    std::string slot = "[";
    int n = 0;
    // The empty scene opened above gives access to the catalogue, from which the real layout is
    // built.
    for (const StickerRef& ref : app().stickerDetails.allStickers()) {
        if (n == 30) break;
        // Six columns from 60 to 460 and, by integer division, five rows from 150 to 330. The
        // cycles of four for tilt and three for mirroring differ, so each combination occurs.
        const double x = 60 + n % 6 * 80, y = 150 + n / 6 * 45;
        slot += (n ? "," : "") + entry(ref.setID, ref.stickerID, x, y, n % 4 == 0 ? 20 : 0, n % 3 == 0 ? -1 : 1);
        ++n;
    }
    open(slot + "]");
    ASSERT_EQ(scene().uiStickersPlaced.size(), 30u);
    struct Rest {
        // Not owned: the scene keeps the sticker, and the pointer stays good as long as none is
        // deleted.
        const PlacedSticker* s;
        double x, y, scale;
    };
    std::vector<Rest> rests;
    // Taken before the first tap, since picking reorders the list and the animations move the
    // stickers.
    for (auto& s : scene().uiStickersPlaced) rests.push_back({s.get(), s->x(), s->y(), s->image->xScale});
    for (const Rest& r : rests) {
        // Aims at the rest place even if that sticker was already set flying by a tap meant for a
        // neighbour, so fewer than thirty animations may start.
        tap(r.x, r.y);
        h->advance(100);
    }
    EXPECT_GE(scene().animationRequests, 25) << "a sticker already flying off leaves its place empty";
    EXPECT_GT(particles().particleCount(), 50);
    h->advance(10000);
    EXPECT_EQ(particles().particleCount(), 0);
    EXPECT_TRUE(particlesShown().empty());
    EXPECT_FALSE(particles().tickAttached());
    for (const Rest& r : rests) {
        EXPECT_FALSE(r.s->animating());
        EXPECT_EQ(r.s->x(), r.x);
        EXPECT_EQ(r.s->y(), r.y);
        EXPECT_EQ(r.s->image->xScale, r.scale);
        EXPECT_EQ(r.s->image->anchorX, 0.5);
        EXPECT_EQ(r.s->image->anchorY, 0.5);
    }
    // The layout holds every sticker at its rest place.
    const auto saved = savedSlot();
    ASSERT_EQ(saved.size(), 30u);
    for (const auto& e : saved) {
        bool found = false;
        // Searched in any order because the taps reshuffled the save order. Rotation is left out:
        // tilted stickers end upright.
        for (const Rest& r : rests)
            found = found || (e["stickerID"] == r.s->stickerID && e["setID"] == r.s->setID && e["x"] == r.x &&
                              e["y"] == r.y && e["scale"] == r.scale);
        EXPECT_TRUE(found) << e.dump();
    }
}

TEST_F(StickerAnimationTest, LeavingTheSceneMidAnimationRemovesEveryParticle) {
    open("[" + kCow + "]");
    tap(200, 250);
    h->advance(300);
    // Without live particles here the zero counts below would prove nothing.
    ASSERT_GT(particles().particleCount(), 0);
    // No time passes before the checks, so the particles must go during this call rather than fade
    // out later.
    scene().removeGame();
    EXPECT_EQ(particles().particleCount(), 0);
    EXPECT_FALSE(particles().tickAttached());
    EXPECT_TRUE(particlesShown().empty());
}

}  // namespace
}  // namespace tb::testing
