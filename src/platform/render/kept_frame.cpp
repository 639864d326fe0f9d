/*
 * Compares two draw lists to find the pixel areas that differ, and keeps a finished frame in a
 * render-target texture. The comparison touches no member state; its result is useful only while
 * the texture still holds the earlier frame. A frame goes through setFrame, then begin, which
 * turns drawing to the texture, then showOnScreen, which copies it out and marks it current.
 */
#include "platform/render/kept_frame.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// More areas than this are drawn as the one box around them all.
constexpr size_t kMostAreas = 8;
// Redrawing by parts costs a copy of the whole screen on top; past this
// share of the screen, drawing it whole is cheaper.
constexpr double kMostChangedShare = 0.4;

// The comparisons include equality, so boxes that only share an edge merge too: x 0 with width 10
// meets x 10.
bool meet(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

SDL_Rect around(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

// Adds an area, merged with every one it meets.
void addArea(std::vector<SDL_Rect>& areas, SDL_Rect r) {
    for (size_t i = 0; i < areas.size();) {
        if (meet(areas[i], r)) {
            r = around(areas[i], r);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown box may now meet areas already passed over, so the search starts again;
            // the areas kept stay apart.
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(r);
}

// The whole pixels of `shown` a box touches.
bool pixelsOf(const Bounds& b, const SDL_Rect& shown, SDL_Rect& out) {
    if (!(b.xMax > b.xMin) || !(b.yMax > b.yMin)) return false;
    // Rounds outwards: 10.2 to 12.5 becomes x 10, width 3.
    const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
    const int x1 = static_cast<int>(std::ceil(b.xMax)), y1 = static_cast<int>(std::ceil(b.yMax));
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    return SDL_IntersectRect(&r, &shown, &out) == SDL_TRUE;
}

}  // namespace

bool KeptFrame::changedAreas(const DrawList& current, const DrawList& previous, const SDL_Rect& shown,
                             std::vector<SDL_Rect>& areas) {
    areas.clear();
    const auto& now = current.items();
    const auto& before = previous.items();
    if (now.size() != before.size() || now.empty()) return false;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].object != before[i].object) return false;
        if (current.sameItemAs(i, previous)) continue;
        SDL_Rect r;
        if (pixelsOf(now[i].pixels, shown, r)) addArea(areas, r);
        if (pixelsOf(before[i].pixels, shown, r)) addArea(areas, r);
    }
    if (areas.size() > kMostAreas) {
        SDL_Rect all = areas[0];
        for (const SDL_Rect& r : areas) all = around(all, r);
        areas.assign(1, all);
    }
    // The areas do not overlap, so no pixel counts twice. For 1000 by 500 shown, up to 200000
    // changed pixels pass.
    double changed = 0;
    for (const SDL_Rect& r : areas) changed += static_cast<double>(r.w) * r.h;
    return changed <= kMostChangedShare * shown.w * shown.h;
}

bool KeptFrame::begin(const CacheScreen& screen, bool& holdsLast) {
    if (!texture_ || !(screen == screen_)) {
        release();
        texture_ = SDL_CreateTexture(renderer_, screen.format, SDL_TEXTUREACCESS_TARGET, screen.width, screen.height);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        screen_ = screen;
    }
    holdsLast = holdsLast_;
    // Redrawing parts leaves this number alone, since pixels from the last whole drawing may
    // remain.
    if (!holdsLast) wholeFrame_ = frame_;
    return SDL_SetRenderTarget(renderer_, texture_) == 0;
}

void KeptFrame::showOnScreen(SDL_Texture* screenTarget) {
    SDL_SetRenderTarget(renderer_, screenTarget);
    // A clip left on the target would cut the copy short.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    holdsLast_ = true;
}

bool KeptFrame::holdsDrawingSince(uint64_t& frame) const {
    if (!holdsLast_) return false;
    frame = wholeFrame_;
    return true;
}

void KeptFrame::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    // Makes the next begin ask for a whole frame.
    holdsLast_ = false;
    screen_ = {};
}

}  // namespace tb
