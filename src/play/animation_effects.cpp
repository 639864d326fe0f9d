// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/animation_effects.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tb {

namespace {

// Turns a placed sticker's effect id into one call to the particle engine. The id picks a row of a
// constant table, and emit passes that row through a chance draw and the engine's burst limit
// before anything is built. The row's sides, jitter and speed mode then become concrete numbers,
// using the shared random source and the sticker's scale and sideways speed. Most tuning therefore
// happens in the table, while the helpers below define what its fields mean.
struct Range {
    double low = 0, high = 0;
};

// A picture side: a fixed length, or a whole number drawn from [low, high];
// times the sticker's size unless `unscaled`.
struct Side {
    double low, high = 0;
    bool drawn = false;
    bool unscaled = false;
    // A fixed side returns `low` untouched, so fractions such as 21.3 survive; a drawn side cuts
    // its bounds to whole numbers first. If drawn(18, 28) yields 20, a sticker at scale 0.5 gets
    // 10, while drawnUnscaled(18, 28) gets 20.
    double length(Random& r, double s) const {
        const double base =
            drawn ? static_cast<double>(r.between(static_cast<long long>(low), static_cast<long long>(high))) : low;
        return unscaled ? base : base * s;
    }
};
constexpr Side fixed(double length) { return {length}; }
constexpr Side drawn(double low, double high) { return {low, high, true}; }
constexpr Side drawnUnscaled(double low, double high) { return {low, high, true, true}; }

// Sideways speeds: trailing behind the sticker's motion, trailing with a
// random turn at the upper end, or a fixed range.
enum class XSpeeds { trailing, trailingTurned, fixedRange };

// Where a mixed effect's picture comes from.
constexpr std::string_view kMixed = "";

// Rows are filled by position, so moving or inserting a field shifts the values in the table. A
// row that sets a late field, such as `ground`, must also spell out the ones before it, even if
// only as {} or false.
struct EffectRow {
    Effect id;
    double chance;  // 1: every frame
    const char* type;
    std::string_view image;  // kMixed: one of the mixed set
    Side width, height;
    Range jitterX = {}, jitterY = {};  // whole units added to the particle point
    bool jitterXScaled = false;
    XSpeeds xSpeeds = XSpeeds::trailing;
    // Read only when xSpeeds is fixedRange; the two trailing modes replace it in emit.
    Range fixedX = {};
    Range ySpeeds = {-1, 1};
    int red = 255, green = 255, blue = 255;
    double ground = 0;  // times the sticker's size
};

constexpr double kEvery = 1;
// Chances are tested once per emit call: at 60 calls a second, 0.09 gives about 5.4 bursts a
// second on average.
constexpr double kObjects = 0.09;
constexpr double kFlyers = 0.1;
constexpr double kMonkeys = 0.05;

// The first row with a matching id wins, so ids should stay unique. An effect without a row gives
// off nothing. Rows with kMixed carry fixed(0) sides because emit takes their size from the mixed
// set instead.
constexpr EffectRow kEffects[] = {
    {Effect::smoke, kEvery, "fade", "Images/Particles/puff.png", fixed(50), fixed(50)},
    {Effect::stars, kEvery, "fade", "Images/Particles/star.png", fixed(33), fixed(33)},
    {Effect::starMagic, kEvery, "starMagic", "Images/Particles/star.png", drawn(18, 28), drawn(18, 28), {-55, 55}, {-55, 55}},
    {Effect::dropDust, kEvery, "starMagic", "Images/Particles/whiteTransparentParticle.png", drawn(18, 28),
     drawnUnscaled(18, 28), {-55, 55}, {-55, 55}},
    {Effect::dust, kEvery, "dust", "Images/Particles/whiteTransparentParticle.png", drawn(18, 28), drawn(18, 28)},
    {Effect::fireSmoke, kEvery, "dust", "Images/Particles/whiteTransparentParticle.png", drawn(20, 40), drawn(20, 40),
     {-20, 20}, {-20, 0}, false, XSpeeds::trailing, {}, {-1, 1}, 233, 233, 233},
    {Effect::gallopDust, kEvery, "dust", "Images/Particles/whiteTransparentParticle.png", drawn(18, 28), drawn(18, 28),
     {-55, 55}, {}, true},
    {Effect::apples, kObjects, "objectBounce", "Images/sticker73.png", fixed(31), fixed(31), {-65, 65}, {-65, 45}, false,
     XSpeeds::fixedRange, {-2, 2}, {-1, 1}, 255, 255, 255, 180},
    {Effect::eggs, kObjects, "objectBounce", "Images/Particles/egg.png", fixed(22), fixed(30), {}, {}, false,
     XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 10},
    {Effect::acorns, kObjects, "objectBounce", "Images/Particles/acorn.png", fixed(27), fixed(30), {}, {}, false,
     XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 25},
    {Effect::pinecones, kObjects, "objectBounce", "Images/traySticker32.png", fixed(18), fixed(22), {-55, 55}, {-65, 45},
     false, XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 130},
    {Effect::carrots, kObjects, "objectBounce", "Images/sticker68.png", fixed(47), fixed(74), {}, {}, false,
     XSpeeds::fixedRange, {-2, 2}, {-1, 1}, 255, 255, 255, 3},
    {Effect::basketballs, kObjects, "objectBounce", "Images/traySticker77.png", fixed(38), fixed(38), {}, {}, false,
     XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 39},
    {Effect::cupcakes, kObjects, "objectBounce", "Images/traySticker26.png", fixed(21.3), fixed(26.6), {}, {}, false,
     XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 23},
    {Effect::coins, kObjects, "objectBounce", "Images/traySticker31.png", fixed(34), fixed(34), {}, {}, false,
     XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 15},
    {Effect::strawberries, kObjects, "objectBounce", "Images/traySticker22.png", fixed(16), fixed(22), {}, {}, false,
     XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 127},
    {Effect::appleDrop, kObjects, "objectBounce", "Images/traySticker73.png", fixed(22), fixed(20), {}, {}, false,
     XSpeeds::trailingTurned, {}, {-1, 1}, 255, 255, 255, 138},
    {Effect::barrelRandom, kObjects, "objectBounce", kMixed, fixed(0), fixed(0), {}, {}, false, XSpeeds::trailingTurned, {},
     {-1, 1}, 255, 255, 255, 134},
    {Effect::tentRandom, kObjects, "objectBounce", kMixed, fixed(0), fixed(0), {}, {}, false, XSpeeds::trailingTurned, {},
     {-1, 1}, 255, 255, 255, 40},
    {Effect::basketRandom, kObjects, "objectBounce", kMixed, fixed(0), fixed(0), {}, {}, false, XSpeeds::trailingTurned, {},
     {-1, 1}, 255, 255, 255, 100},
    {Effect::bananaTrail, kEvery, "fade", "Images/Particles/banana.png", fixed(20), fixed(20)},
    {Effect::hearts, kEvery, "fade", "Images/Particles/heart.png", fixed(25), fixed(25)},
    {Effect::splash, kEvery, "splash", "Images/Particles/bubble.png", fixed(9), fixed(16), {-30, 30}, {}, false,
     XSpeeds::fixedRange, {-7, 7}, {-10, -1}},
    {Effect::bubbles, kEvery, "flutter", "Images/Particles/bubble.png", fixed(25), fixed(25)},
    {Effect::bubbler, kEvery, "bubbles", "Images/Particles/bubble.png", fixed(25), fixed(25), {}, {}, false,
     XSpeeds::trailing, {}, {-3, 3}},
    {Effect::birds, kFlyers, "spray", "Images/Particles/elephantBirdRight.png", fixed(101), fixed(62), {}, {}, false,
     XSpeeds::fixedRange, {-16, 16}, {-4, 4}},
    {Effect::leaves, kFlyers, "flutter", "Images/Particles/leaf.png", fixed(25), fixed(13), {}, {}, false,
     XSpeeds::fixedRange, {-4, 4}, {-3, 1}},
    {Effect::heartsFloat, kFlyers, "flutter", "Images/Particles/heart.png", fixed(37), fixed(34.5), {}, {}, false,
     XSpeeds::fixedRange, {-4, 4}, {-3, 1}},
    {Effect::monkeys, kMonkeys, "bounce", "Images/Particles/elephantMonkeyMid.png", fixed(89), fixed(71), {}, {}, false,
     XSpeeds::fixedRange, {-8, 8}, {-2, 6}},
    {Effect::notes, kFlyers, "notes", "Images/Particles/note.png", fixed(35), fixed(35), {}, {}, false,
     XSpeeds::fixedRange, {-3, 3}, {-3, 3}, 30, 30, 30},
};

// The mixed set of the barrel, tent and basket: five pictures, equal odds.
struct MixedPicture {
    const char* image;
    double width, height;
};
// Emit draws an index from 1 to 5, so adding or removing a picture means changing that bound too.
// Sizes here are for a sticker at scale 1.
constexpr MixedPicture kMixedSet[] = {
    {"Images/traySticker23.png", 25, 27.5},     {"Images/traySticker73.png", 26.62, 24.2},
    {"Images/traySticker22.png", 16, 22},       {"Images/sticker68.png", 31.02, 48.84},
    {"Images/Particles/acorn.png", 13.5, 15},
};

// Returns a pointer into the constant table, valid for the whole run, or null when no row has the
// id.
const EffectRow* rowFor(Effect id) {
    auto it = std::find_if(std::begin(kEffects), std::end(kEffects), [id](const EffectRow& r) { return r.id == id; });
    return it == std::end(kEffects) ? nullptr : &*it;
}

// Speeds that stream out behind a sticker moving sideways, or all round a
// standing one.
Range trailing(double xv) {
    // Speeds point against the motion: a sticker moving right (xv above 0) sheds particles to the
    // left at -6 to -3. Only an xv of exactly 0 counts as standing.
    if (xv > 0) return {-6, -3};
    if (xv < 0) return {3, 6};
    return {-1, 1};
}

// The trailing range with its upper end turned to a random 1 to 2 either way.
Range trailingTurned(double xv, Random& random) {
    // Only the upper end changes; the lower one stays as trailing gave it. A draw of 0.25 gives 2
    // * 0.25 - 2 = -1.5, and 0.75 gives 1.5.
    Range r = trailing(xv);
    const double f = random.unit();
    r.high = 2 * f - 1 < 0 ? 2 * f - 2 : 2 * f;
    return r;
}

double jitter(const Range& range, Random& random) {
    // An empty range returns before drawing, so it uses up no random number. A range with one zero
    // end, such as {-20, 0}, still draws.
    if (range.low == 0 && range.high == 0) return 0;
    return static_cast<double>(random.between(static_cast<long long>(range.low), static_cast<long long>(range.high)));
}

}  // namespace

// The checks run in a fixed order: effect, row, chance, then the engine's limit. A frame that
// loses the chance draw therefore never asks for a burst.
void AnimationEffects::emit(const PlacedSticker& sticker, double px, double py) {
    if (sticker.effect == Effect::none) return;
    const EffectRow* row = rowFor(sticker.effect);
    if (!row) return;
    Random& random = app_.platform.random;
    // Rows at kEvery skip the draw altogether. For a chance of 0.05, a draw of 0.03 goes on and
    // one of 0.05 stops here.
    if (row->chance < kEvery && !(random.unit() < row->chance)) return;
    if (!particles_.admitBurst()) return;  // frames are running late

    // The vertical scale is used because a mirrored sticker has a negative xScale, while yScale is
    // restored as its absolute value; sizes taken from xScale could turn negative.
    const double s = sticker.image->yScale;
    Range xSpeeds = row->fixedX;
    if (row->xSpeeds == XSpeeds::trailing) xSpeeds = trailing(sticker.xv);
    else if (row->xSpeeds == XSpeeds::trailingTurned) xSpeeds = trailingTurned(sticker.xv, random);

    std::string image(row->image);
    double width, height;
    if (row->image == kMixed) {
        // The draw includes both ends, so subtracting 1 gives the indexes 0 to 4.
        const MixedPicture& m = kMixedSet[random.between(1, 5) - 1];
        image = m.image;
        width = m.width * s;
        height = m.height * s;
    } else {
        // Width and height are drawn separately, so a row with the same range for both can still
        // give an oblong picture, such as 18 by 28.
        width = row->width.length(random, s);
        height = row->height.length(random, s);
    }
    // Sideways jitter scales with the sticker only where the row asks for it: an offset of 40 at
    // scale 0.5 moves the point by 20, or by the full 40 without the flag. Vertical jitter is
    // never scaled.
    const double x = px + jitter(row->jitterX, random) * (row->jitterXScaled ? s : 1);
    const double y = py + jitter(row->jitterY, random);
    // Speeds go in as they are, but the ground distance follows the sticker's size: a row's 180 at
    // scale 0.5 is passed as 90.
    particles_.newEmitter(app_.layers.explosions, row->type, app_.asset(image), width, height, 1, x, y,
                               xSpeeds.low, xSpeeds.high, row->ySpeeds.low, row->ySpeeds.high, row->red, row->green,
                               row->blue, row->ground * s);
}

}  // namespace tb
