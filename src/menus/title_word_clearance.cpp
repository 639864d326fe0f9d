// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/title_word_clearance.h"

#include <algorithm>
#include <optional>

namespace tb {

namespace {

constexpr double kGap = 4;             // between an animal and the word, or another animal
constexpr double kSmallestScale = 0.45;
constexpr double kMostHidden = 0.3;    // of an animal's box behind the word, before it moves

double overlapArea(const Bounds& a, const Bounds& b) {
    const double w = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
    const double h = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
    return w > 0 && h > 0 ? w * h : 0;
}

Bounds scaledBox(const RestPlace& place, const Bounds& box) {
    const double w = box.width() * place.scale / 2, h = box.height() * place.scale / 2;
    return {place.x - w, place.y - h, place.x + w, place.y + h};
}

// The animal's place beside the word on its side, as near the word as the
// animals already there allow; none when the screen has no room for it.
std::optional<RestPlace> besideWord(const Bounds& box, const Bounds& word, double left, double right,
                                    const std::vector<Bounds>& placed) {
    const bool onLeft = box.xMin + box.xMax < word.xMin + word.xMax;
    double inner = onLeft ? word.xMin - kGap : word.xMax + kGap;  // its edge nearest the word
    for (;;) {
        const double room = onLeft ? inner - left : right - inner;
        const double scale = std::min(1.0, room / box.width());
        if (scale < kSmallestScale) return std::nullopt;
        const double width = box.width() * scale, height = box.height() * scale;
        const RestPlace place{onLeft ? inner - width / 2 : inner + width / 2, box.yMax - height / 2, scale};
        const Bounds moved = scaledBox(place, box);
        const auto in = std::find_if(placed.begin(), placed.end(),
                                     [&](const Bounds& b) { return overlapArea(b, moved) > 0; });
        if (in == placed.end()) return place;
        inner = onLeft ? in->xMin - kGap : in->xMax + kGap;
    }
}

}  // namespace

std::vector<RestPlace> restPlacesClearOfWord(const std::vector<Bounds>& animals, const Bounds& word, double left,
                                             double right) {
    std::vector<RestPlace> places;
    std::vector<Bounds> placed;
    for (const Bounds& box : animals) {
        RestPlace place{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2, 1};
        if (overlapArea(box, word) > kMostHidden * box.width() * box.height())
            place = besideWord(box, word, left, right, placed).value_or(place);
        places.push_back(place);
        placed.push_back(scaledBox(place, box));
    }
    return places;
}

}  // namespace tb
