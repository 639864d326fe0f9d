// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The frame last drawn onto the screen, kept as its list of items and the
// layout they were drawn with. A stage that lists the same items with the
// same signatures under the same layout draws the same pixels, so a frame
// that would be that one need be neither drawn nor presented.
#include <array>
#include <cstdint>
#include <string>

#include "platform/render/layer_cache.h"
#include "platform/screen.h"

namespace tb {

class ShownFrame {
public:
    // Lists the stage as it would be drawn now; true when that is the frame
    // last shown.
    bool unchanged(const DisplayObject& stage, const ScreenLayout& layout, const std::string& imageSuffix,
                   const Affine& contentToPixels, const SDL_Rect& shown, const DrawList::CoversScreen& coversScreen);
    // The stage was just drawn onto the screen: it is the frame shown now.
    // The list made by unchanged() since the last drawing is taken as its
    // own, so a frame asked about is listed only once.
    void drawn(const DisplayObject& stage, const ScreenLayout& layout, const std::string& imageSuffix,
               const Affine& contentToPixels, const SDL_Rect& shown, const DrawList::CoversScreen& coversScreen);
    // Nothing is known to be on the screen (it was drawn over elsewhere).
    void forget() { known_ = listed_ = false; }

private:
    using LayoutKey = std::array<uint64_t, 6>;
    static LayoutKey keyOf(const ScreenLayout& layout, const SDL_Rect& shown);
    void list(const DisplayObject& stage, const ScreenLayout& layout, const std::string& imageSuffix,
              const Affine& contentToPixels, const SDL_Rect& shown, const DrawList::CoversScreen& coversScreen);

    DrawList shownItems_, listedItems_;
    LayoutKey shownLayout_{}, listedLayout_{};
    std::string shownSuffix_, listedSuffix_;
    bool known_ = false;   // shownItems_ is what the screen shows
    bool listed_ = false;  // listedItems_ is the stage as unchanged() last saw it
};

}  // namespace tb
