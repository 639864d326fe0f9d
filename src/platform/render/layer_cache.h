// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Keeping the unchanged bottom of a frame in a texture.
//
// Each frame the renderer lists what it will draw, in drawing order, as
// items: a picture, shape, text or snapshot, or a masked object with
// everything in it. Each item carries signatures of everything its drawing
// depends on (transform in pixels, opacity, colours, size, what it shows,
// mask), compared bit for bit with the last frame's. The frame starts
// cleared to black, so the drawing of its first k items is an opaque picture
// of its own: while those k items stay the same, the frame starts from a
// copy of that picture and only the items above it are drawn. Those are the
// same operations on the same pixels as drawing everything, so the result
// is the same to the bit (on renderers whose blending depends only on the
// pixels, which is why the texture has the screen's own pixel format).
// An opaque picture over the whole screen hides everything beneath it, so
// the list starts at the last one: what lies below is neither drawn nor
// able to spoil the cache.
//
// Above the first change, an item that stays the same and touches no pixel
// of the changing items below it (their boxes on the screen apart) is drawn
// into the cache too, lifted out of the frame's order: every pixel still
// sees the operations that touch it in the same order, so the result is the
// same to the bit. The tray and the bar above a scene's moving stickers are
// such items.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/display.h"
#include "platform/geometry.h"

namespace tb {

// One thing drawn on its own, with what its parent gives it.
struct DrawnItem {
    const DisplayObject* object;
    Affine parentToPixels;
    double parentAlpha;
    size_t signaturesEnd;  // one past its last signature in the list
    Bounds pixels;         // the screen's pixels its drawing may touch
    // The screen's rows above this one it draws opaque all across, hiding
    // whatever lies beneath (a tray's solid band); none at or above the top.
    int opaqueBandBottom = 0;
};

// What the drawing of one object depends on; numbers are compared by their bits.
struct DrawnSignature {
    const DisplayObject* object = nullptr;
    int kind = 0;
    std::array<uint64_t, 24> numbers{};
    uint64_t picture = 0;
    std::string source, font;  // picture file, text or mask picture; font
    size_t subtree = 0;        // a masked object: its signatures and those of what it holds
    bool operator==(const DrawnSignature&) const = default;
};

// The items of one frame in drawing order, with their signatures.
class DrawList {
public:
    // Whether a picture or fill, drawn with this transform into pixels and opacity,
    // covers the whole screen with opaque pixels.
    using CoversScreen = std::function<bool(const DisplayObject&, const Affine& toPixels, double alpha)>;
    // The row above which an item spanning the area shown draws opaque all
    // across it (DrawnItem::opaqueBandBottom), given what its parent gives it.
    using OpaqueBand = std::function<int(const DisplayObject&, const Affine& parentToPixels, double parentAlpha)>;

    void collect(const DisplayObject& stage, const Affine& stageParentToPixels, const CoversScreen& coversScreen,
                 const OpaqueBand& opaqueBand = {}, const SDL_Rect& shown = {});
    const std::vector<DrawnItem>& items() const { return items_; }
    // The signatures of one item.
    std::span<const DrawnSignature> signaturesOf(size_t item) const {
        const size_t first = item == 0 ? 0 : items_[item - 1].signaturesEnd;
        return {signatures_.data() + first, items_[item].signaturesEnd - first};
    }
    // How many leading items draw exactly as those of `other`.
    size_t sameItemsAs(const DrawList& other) const;
    // Whether every item draws exactly as `other`'s, and no other is drawn.
    bool drawsAs(const DrawList& other) const {
        return items_.size() == other.items_.size() && signatureCount_ == other.signatureCount_ &&
               sameItemsAs(other) == items_.size();
    }
    // Whether item `i` draws exactly as `other`'s item `i`.
    bool sameItemAs(size_t i, const DrawList& other) const;

private:
    void walk(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha, bool topLevel,
              const CoversScreen& coversScreen);
    DrawnSignature& nextSignature();
    void signLeaf(const DisplayObject& o, const Affine& toPixels, double alpha);
    void signMask(const DisplayObject& o, const Affine& toPixels, double alpha);
    void touch(const DisplayObject& leaf, const Affine& toPixels);

    Bounds touched_;  // of the item being walked
    bool touchedAny_ = false;
    const OpaqueBand* opaqueBand_ = nullptr;
    SDL_Rect shown_{0, 0, 0, 0};

    std::vector<DrawnItem> items_;
    // Grown, never shrunk, so their strings keep their storage from frame to frame.
    std::vector<DrawnSignature> signatures_;
    size_t signatureCount_ = 0;
};

// The screen a cache was drawn for: same size, pixel format and layout.
struct CacheScreen {
    int width = 0, height = 0;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    std::array<uint64_t, 3> layout{};  // scale and origin, by their bits
    SDL_Rect shown{0, 0, 0, 0};
    std::string imageSuffix;
    bool operator==(const CacheScreen& o) const {
        return width == o.width && height == o.height && format == o.format && layout == o.layout &&
               SDL_RectEquals(&shown, &o.shown) && imageSuffix == o.imageSuffix;
    }
};

// How the cache has been used, for tests and benchmarks.
struct LayerCacheStats {
    size_t cachedItems = 0;   // items of the last frame that came from the texture
    size_t drawnItems = 0;    // items of the last frame drawn onto the screen
    uint64_t rebuilds = 0;    // times the texture was started again from black
    uint64_t extensions = 0;  // times items were added on top of what it held
    uint64_t repairs = 0;     // times it was drawn again only where the items above a change lay
    size_t keptMaskPasses = 0;  // masked parts of the last frame laid over from passes kept from before
    size_t liftedItems = 0;     // items above the first change that came from the texture
    bool splitItem = false;     // one of them above its opaque band only
};

// The drawing of the first items of a frame onto black, in a texture of the
// screen's size and pixel format. Items join it once they have stayed the
// same for a few frames; a change among them starts it again below the change.
class LayerCache {
public:
    // `lift`: items above the leading ones may be held too (lifted()).
    // `repair`: a change inside what it holds redraws the texture only where
    // the items from the change up lay, when they lay over a small part of
    // the screen: for renderers whose clipped drawing gives the very pixels
    // of the whole drawing there (OpenGL, not SDL's software renderer).
    LayerCache(SDL_Renderer* renderer, bool lift, bool repair = false)
        : renderer_(renderer), lift_(lift), repair_(repair) {}
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Brings the texture up to date for `current` (the last frame drawn was
    // `previous`) and returns how many of its leading items it holds; those
    // lifted() above them it holds too. `drawItems` draws items [from, to)
    // onto the renderer's target as the frame would; it is called with the
    // texture as the target. 0 when nothing is cached (the screen must be
    // cleared as usual).
    // `drawItems` is given the clip its items are drawn in, which is set.
    using ItemDrawer = std::function<void(size_t from, size_t to, const SDL_Rect& clip)>;
    size_t prepare(const CacheScreen& screen, const DrawList& current, const DrawList& previous,
                   const ItemDrawer& drawItems);
    // The items above the leading ones that the texture holds, in order.
    const std::vector<size_t>& lifted() const { return lifted_; }
    // One of them may be held only above the bottom of its opaque band
    // (splitBottom()): the rest of it is drawn in its place, and what lies
    // below it in the frame is drawn under that band only. kNone when none.
    static constexpr size_t kNone = SIZE_MAX;
    size_t split() const { return split_; }
    int splitBottom() const { return splitBottom_; }
    // Copies the cached picture over the whole of the current target, or
    // over a part of it.
    void copyToTarget();
    void copyToTarget(const SDL_Rect& part);
    // Forgets what the texture holds, and frees it.
    void release();
    // Textures used in drawing since this frame may be shown by the cache.
    bool holdsDrawingSince(uint64_t& frame) const;
    void setFrame(uint64_t frame) { frame_ = frame; }

    LayerCacheStats& stats() { return stats_; }
    const LayerCacheStats& stats() const { return stats_; }

private:
    // The items lifted above the leading ones, and the one of them drawn
    // only over its opaque band (kNone when none is).
    struct Lifts {
        const std::vector<size_t>* items;
        size_t split = kNone;
        int splitBottom = 0;
    };
    // Starts again for a new screen.
    void adopt(const CacheScreen& screen);
    // How many leading items stayed the same over the last frames; `same`:
    // since the last one.
    size_t settledItems(const DrawList& current, const DrawList& previous, size_t& same);
    // Draws the leading items and the lifts the texture does not hold yet.
    void drawInto(size_t leading, const Lifts& lifts, const ItemDrawer& drawItems);
    bool makeTexture(const CacheScreen& screen);
    void restartHistory();
    // The items above the first `from` that may be lifted into the cache.
    const std::vector<size_t>& liftable(const DrawList& current, size_t from, size_t& split, int& splitBottom);
    void countSteadyItems(const DrawList& current, const DrawList& previous);
    // Takes the texture back to the first `keep` items by drawing them again
    // where what it holds above them lay; false where that is too much of
    // the screen to gain anything.
    bool repairBelow(size_t keep, const DrawList& previous, const ItemDrawer& drawItems);

    SDL_Renderer* renderer_;
    const bool lift_;
    const bool repair_;
    SDL_Texture* texture_ = nullptr;
    CacheScreen screen_;
    bool failed_ = false;  // the texture could not be made for this screen
    size_t cachedItems_ = 0;
    uint64_t frame_ = 0, startedFrame_ = 0;
    // How many leading items stayed the same in each of the last frames.
    static constexpr size_t kSettleFrames = 3;
    std::array<size_t, kSettleFrames> sameRun_{};
    size_t framesSeen_ = 0;
    // For each item, how many frames running it has drawn the same, and
    // how many it has been clear of the changing items below it.
    std::vector<uint32_t> steadyFrames_, clearFrames_;
    // For each item, its opaque band in the last frame and for how many running.
    std::vector<int> bands_;
    std::vector<uint32_t> bandFrames_;
    size_t split_ = kNone;
    int splitBottom_ = 0;
    std::vector<size_t> lifted_;
    std::vector<size_t> liftable_;  // reused
    std::vector<SDL_Rect> repairBoxes_;  // reused
    std::vector<Bounds> below_;     // reused: the boxes lifted items must keep clear of
    LayerCacheStats stats_;
};

}  // namespace tb
