#pragma once
// The last frame drawn, kept in a texture of the screen's size and pixel
// format, so a frame that differs from it in a few small areas draws only
// those again and is then copied onto the screen whole.
//
// An item that changed may change the pixels where it was and where it is
// now; nothing else can differ. Each such area is drawn again from the
// bottom of the frame, with every item that touches it, in order, clipped
// to the area: every pixel there sees the same operations as in a frame
// drawn whole, so the result is the same to the bit (the layer cache rests
// on the same). A screen's back buffer holds nothing after a present,
// which is why the frame is kept in a texture of its own.
#include <vector>

#include <SDL.h>

#include "platform/render/layer_cache.h"

namespace tb {

class KeptFrame {
public:
    explicit KeptFrame(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~KeptFrame() { release(); }
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // The areas of whole pixels within `shown` where `current` may draw
    // other pixels than `previous`, merged where they meet; false when the
    // lists do not pair item for item or the areas take too much of `shown`
    // for a redrawing by parts to pay.
    static bool changedAreas(const DrawList& current, const DrawList& previous, const SDL_Rect& shown,
                             std::vector<SDL_Rect>& areas);

    // Makes the texture the renderer's target for `screen`; false when it
    // cannot be made. `holdsLast` tells whether it holds the frame drawn last.
    bool begin(const CacheScreen& screen, bool& holdsLast);
    // The texture drawn: the screen is the target again and the texture is
    // copied over it whole; from now on it holds the frame drawn last.
    void showOnScreen(SDL_Texture* screenTarget);
    // What it holds is no longer the last frame (that one went to the screen alone).
    void forget() { holdsLast_ = false; }
    // Textures drawn since this frame may be shown by what it holds.
    bool holdsDrawingSince(uint64_t& frame) const;
    void setFrame(uint64_t frame) { frame_ = frame; }
    void release();

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    CacheScreen screen_;
    bool holdsLast_ = false;
    uint64_t frame_ = 0, wholeFrame_ = 0;  // the frame now and the last one drawn whole into it
};

}  // namespace tb
