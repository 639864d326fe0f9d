// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the title's animals rest so the title's word, drawn above them,
// hides none of them. An animal mostly behind the word is moved out to the
// side of the word it stands on, clear of the animals placed before it, its
// feet on the same ground line, drawn smaller where the room up to the
// screen's edge asks for it (down to a floor). Where even that does not fit,
// it keeps its place.
#include <vector>

#include "platform/geometry.h"

namespace tb {

struct RestPlace {
    double x = 0, y = 0;  // centre
    double scale = 1;     // of the animal's own size
};

// `animals` are the rest boxes in the order they are placed; `word` the box
// the word covers; `left` and `right` the edges of the area that may be used.
std::vector<RestPlace> restPlacesClearOfWord(const std::vector<Bounds>& animals, const Bounds& word, double left,
                                             double right);

}  // namespace tb
