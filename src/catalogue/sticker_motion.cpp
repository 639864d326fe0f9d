// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogue/sticker_motion.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tb {

namespace {

// Maps the names used in catalogue animations to motions and effects through two constant tables
// and one shared search. Matching is exact, including case. The two public functions differ on a
// name no row has: a motion becomes `still`, while an effect comes back as nothing, leaving the
// caller to choose.
constexpr std::pair<std::string_view, Motion> kMotions[] = {
    {"spin", Motion::spin},           {"hop", Motion::hop},
    {"balloon", Motion::balloon},     {"float", Motion::floating},
    {"shake", Motion::shake},         {"rustle", Motion::rustle},
    {"dartleft", Motion::dartLeft},   {"dartright", Motion::dartRight},
    {"walkleft", Motion::walkLeft},   {"walkright", Motion::walkRight},
    {"waddleleft", Motion::waddleLeft}, {"waddleright", Motion::waddleRight},
    {"flyleft", Motion::flyLeft},     {"flyright", Motion::flyRight},
};

// The empty name has its own row, so an animation that names no effect counts as known and is not
// mistaken for a misspelled one.
constexpr std::pair<std::string_view, Effect> kEffects[] = {
    {"", Effect::none},
    {"smoke", Effect::smoke},
    {"stars", Effect::stars},
    {"starMagic", Effect::starMagic},
    {"dropDust", Effect::dropDust},
    {"dust", Effect::dust},
    {"fireSmoke", Effect::fireSmoke},
    {"gallopDust", Effect::gallopDust},
    {"apples", Effect::apples},
    {"eggs", Effect::eggs},
    {"acorns", Effect::acorns},
    {"pinecones", Effect::pinecones},
    {"carrots", Effect::carrots},
    {"basketballs", Effect::basketballs},
    {"cupcakes", Effect::cupcakes},
    {"coins", Effect::coins},
    {"strawberries", Effect::strawberries},
    {"appleDrop", Effect::appleDrop},
    {"barrelRandom", Effect::barrelRandom},
    {"tentRandom", Effect::tentRandom},
    {"basketRandom", Effect::basketRandom},
    {"bananaTrail", Effect::bananaTrail},
    {"hearts", Effect::hearts},
    {"splash", Effect::splash},
    {"bubbles", Effect::bubbles},
    {"bubbler", Effect::bubbler},
    {"birds", Effect::birds},
    {"leaves", Effect::leaves},
    {"heartsFloat", Effect::heartsFloat},
    {"monkeys", Effect::monkeys},
    {"notes", Effect::notes},
};

// The table is taken by reference to keep its length `N`, so rows can be added without updating a
// count. The first matching row wins.
template <typename T, size_t N>
std::optional<T> named(const std::pair<std::string_view, T> (&table)[N], std::string_view name) {
    auto it = std::find_if(std::begin(table), std::end(table), [name](const auto& row) { return row.first == name; });
    if (it == std::end(table)) return std::nullopt;
    return it->second;
}

}  // namespace

// "hop" gives `hop`, "" gives nothing and an unlisted id gives `still`; the empty check must come
// first, or "" would also end up as `still`.
std::optional<Motion> catalogueMotion(std::string_view id) {
    if (id.empty()) return std::nullopt;
    return named(kMotions, id).value_or(Motion::still);
}

std::optional<Effect> effectNamed(std::string_view name) { return named(kEffects, name); }

}  // namespace tb
