// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/shown_frame.h"

#include <bit>
#include <utility>

namespace tb {

// Tells whether a stage would come out as the frame already on the screen, by comparing a freshly
// listed record (items, layout key, image suffix) with the shown one. unchanged() fills the listed
// record, and drawn() swaps it into the shown one, listing first only when no list is pending. The
// stage and layout must stay as they were between the two calls, because drawn() takes a pending
// list without looking at its other arguments.
ShownFrame::LayoutKey ShownFrame::keyOf(const ScreenLayout& layout, const SDL_Rect& shown) {
    // The inner casts to uint32_t keep a negative b from spreading its sign over a: pair(1, -1) is
    // 0x00000001FFFFFFFF.
    auto pair = [](int a, int b) { return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b); };
    return {std::bit_cast<uint64_t>(layout.contentScale), std::bit_cast<uint64_t>(layout.originX),
            std::bit_cast<uint64_t>(layout.originY), pair(layout.pixelWidth, layout.pixelHeight),
            pair(shown.x, shown.y), pair(shown.w, shown.h)};
}

void ShownFrame::list(const DisplayObject& stage, const ScreenLayout& layout, const std::string& imageSuffix,
                      const Affine& contentToPixels, const SDL_Rect& shown, const DrawList::CoversScreen& coversScreen) {
    listedItems_.collect(stage, contentToPixels, coversScreen, {}, shown);
    listedLayout_ = keyOf(layout, shown);
    listedSuffix_ = imageSuffix;
    listed_ = true;
}

bool ShownFrame::unchanged(const DisplayObject& stage, const ScreenLayout& layout, const std::string& imageSuffix,
                           const Affine& contentToPixels, const SDL_Rect& shown,
                           const DrawList::CoversScreen& coversScreen) {
    list(stage, layout, imageSuffix, contentToPixels, shown, coversScreen);
    return known_ && listedLayout_ == shownLayout_ && listedSuffix_ == shownSuffix_ &&
           listedItems_.drawsAs(shownItems_);
}

void ShownFrame::drawn(const DisplayObject& stage, const ScreenLayout& layout, const std::string& imageSuffix,
                       const Affine& contentToPixels, const SDL_Rect& shown,
                       const DrawList::CoversScreen& coversScreen) {
    if (!listed_) list(stage, layout, imageSuffix, contentToPixels, shown, coversScreen);
    // The former frame's record lands on the listed side, where clearing listed_ marks it as
    // stale.
    std::swap(shownItems_, listedItems_);
    std::swap(shownLayout_, listedLayout_);
    std::swap(shownSuffix_, listedSuffix_);
    listed_ = false;
    known_ = true;
}

}  // namespace tb
