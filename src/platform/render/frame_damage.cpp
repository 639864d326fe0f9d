// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <pixman.h>

namespace tb {

SDL_Rect itemBox(const DrawnItem& item, const SDL_Rect& shown) {
    const Bounds& b = item.pixels;
    // Rounding goes outwards before the 2-pixel margin: xMin 10.3 and xMax 20.6 give x = 8 and a
    // right edge of 23, so a width of 15.
    const int x = static_cast<int>(std::floor(b.xMin)) - 2, y = static_cast<int>(std::floor(b.yMin)) - 2;
    SDL_Rect box{x, y, static_cast<int>(std::ceil(b.xMax)) + 2 - x, static_cast<int>(std::ceil(b.yMax)) + 2 - y};
    if (!SDL_IntersectRect(&box, &shown, &box)) return {shown.x, shown.y, 0, 0};
    return box;
}

void addMergedBox(std::vector<SDL_Rect>& boxes, SDL_Rect box) {
    if (SDL_RectEmpty(&box)) return;
    for (size_t j = 0; j < boxes.size();) {
        // The grown box may reach boxes already passed, so the scan starts over after each merge.
        // With boxes spanning x 0-10 and 20-30 in one row, adding 5-25 takes in the first, becomes
        // 0-25, then meets the second and ends as 0-30. Removal moves the last box into the gap,
        // so order is not kept.
        if (SDL_HasIntersection(&boxes[j], &box)) {
            SDL_UnionRect(&boxes[j], &box, &box);
            boxes[j] = boxes.back();
            boxes.pop_back();
            j = 0;
        } else {
            ++j;
        }
    }
    boxes.push_back(box);
}

long long areaOf(const std::vector<SDL_Rect>& boxes) {
    // Overlapping boxes would be counted twice, so pass only lists that do not overlap.
    long long area = 0;
    for (const SDL_Rect& b : boxes) area += static_cast<long long>(b.w) * b.h;
    return area;
}

namespace {

// The union of the boxes as pixman's bands: rectangles that do not overlap,
// those of one band side by side, and bands alike merged.
void unionOf(const std::vector<SDL_Rect>& boxes, std::vector<SDL_Rect>& out) {
    std::vector<pixman_box32_t> parts;
    parts.reserve(boxes.size());
    for (const SDL_Rect& b : boxes) parts.push_back({b.x, b.y, b.x + b.w, b.y + b.h});
    pixman_region32_t region;
    pixman_region32_init_rects(&region, parts.data(), static_cast<int>(parts.size()));
    int count = 0;
    // The rectangles belong to the region and must be copied out before it is finished.
    const pixman_box32_t* rects = pixman_region32_rectangles(&region, &count);
    out.clear();
    for (int i = 0; i < count; ++i)
        out.push_back({rects[i].x1, rects[i].y1, rects[i].x2 - rects[i].x1, rects[i].y2 - rects[i].y1});
    pixman_region32_fini(&region);
}

}  // namespace

void changedBoxes(const DrawList& now, const DrawList& before, const SDL_Rect& shown, std::vector<SDL_Rect>& out) {
    out.clear();
    auto add = [&](const SDL_Rect& box) {
        if (!SDL_RectEmpty(&box)) out.push_back(box);
    };
    const std::vector<DrawnItem>& was = before.items();
    std::unordered_map<const DisplayObject*, size_t> where;
    where.reserve(was.size());
    // An object listed twice keeps its first index; its later entries stay unmatched and count as
    // changed.
    for (size_t j = 0; j < was.size(); ++j) where.emplace(was[j].object, j);
    std::vector<bool> matched(was.size(), false);
    size_t next = 0;  // matched items keep their order: each lies after the last
    for (size_t i = 0; i < now.items().size(); ++i) {
        const auto found = where.find(now.items()[i].object);
        // Going from A, B, C to B, A, C, B matches and moves `next` to 2, so A at 0 counts as
        // changed, while C still matches.
        if (found != where.end() && found->second >= next && !matched[found->second]) {
            const size_t j = found->second;
            const auto mine = now.signaturesOf(i), theirs = before.signaturesOf(j);
            if (std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end())) {
                matched[j] = true;
                next = j + 1;
                continue;
            }
        }
        add(itemBox(now.items()[i], shown));
    }
    // An item gone, moved or altered uncovers what lay beneath its old place, so that box is
    // needed too.
    for (size_t j = 0; j < was.size(); ++j)
        if (!matched[j]) add(itemBox(was[j], shown));
}

void areasOf(const std::vector<SDL_Rect>& boxes, AreaShape shape, std::vector<SDL_Rect>& out) {
    if (shape == AreaShape::exactUnion) return unionOf(boxes, out);
    // `out` must not be the same vector as `boxes`, which would be emptied here before it is read.
    out.clear();
    for (const SDL_Rect& box : boxes) addMergedBox(out, box);
}

void changedAreas(const DrawList& now, const DrawList& before, const SDL_Rect& shown, AreaShape shape,
                  std::vector<SDL_Rect>& out) {
    std::vector<SDL_Rect> boxes;
    changedBoxes(now, before, shown, boxes);
    areasOf(boxes, shape, out);
}

}  // namespace tb
