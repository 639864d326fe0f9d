// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The motions and particle effects a sticker's catalogue animation names,
// read from their names once, when the catalogue loads.
#include <optional>
#include <string_view>

namespace tb {

// Sideways motions come in both directions; the one that runs is the way the
// sticker looks. `still`: a name no motion has (nothing moves until a touch).
enum class Motion {
    spin, hop, balloon, floating, shake, rustle,
    dartLeft, dartRight, walkLeft, walkRight, waddleLeft, waddleRight, flyLeft, flyRight,
    still,
};

enum class Effect {
    none, smoke, stars, starMagic, dropDust, dust, fireSmoke, gallopDust,
    apples, eggs, acorns, pinecones, carrots, basketballs, cupcakes, coins, strawberries, appleDrop,
    barrelRandom, tentRandom, basketRandom, bananaTrail, hearts, splash, bubbles, bubbler,
    birds, leaves, heartsFloat, monkeys, notes,
};

// The motion a catalogue id names: nothing for "" (sounds only), `still`
// for an id no motion has.
std::optional<Motion> catalogueMotion(std::string_view id);
// The effect a catalogue name names ("" is none); nothing for an unknown name.
std::optional<Effect> effectNamed(std::string_view name);

}  // namespace tb
