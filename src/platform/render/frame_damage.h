// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where two frames' drawings may differ, as boxes of the screen's pixels
// that do not overlap: from the items of each frame's draw list.
#include <vector>

#include <SDL.h>

#include "platform/render/layer_cache.h"

namespace tb {

// The pixels an item's drawing may touch, with a margin for filtering and
// rounding, inside `shown`; empty when it lies outside.
SDL_Rect itemBox(const DrawnItem& item, const SDL_Rect& shown);

// Adds a box to boxes that do not overlap: those it meets are merged into
// it, and what it then meets too. Empty boxes are left out.
void addMergedBox(std::vector<SDL_Rect>& boxes, SDL_Rect box);

// How many pixels the boxes cover.
long long areaOf(const std::vector<SDL_Rect>& boxes);

// How the changed items' boxes become areas that do not overlap.
enum class AreaShape {
    mergedBoxes,  // boxes that meet are merged into the box round both
    exactUnion,   // the pixels of the boxes and no others, in bands of rectangles
};

// The boxes where `now` may draw other pixels than `before`, overlapping
// one another. Items are matched by the object they draw; one drawn the
// same, in the same order among the matched ones, draws the same pixels.
// Each other item counts with its box in both frames, and so does each item
// of `before` left unmatched.
void changedBoxes(const DrawList& now, const DrawList& before, const SDL_Rect& shown, std::vector<SDL_Rect>& out);

// Those boxes as areas that do not overlap, of the given shape.
void areasOf(const std::vector<SDL_Rect>& boxes, AreaShape shape, std::vector<SDL_Rect>& out);

// Both in one: the areas where `now` may draw other pixels than `before`.
void changedAreas(const DrawList& now, const DrawList& before, const SDL_Rect& shown, AreaShape shape,
                  std::vector<SDL_Rect>& out);

}  // namespace tb
