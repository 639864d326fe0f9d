// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/layer_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/render/frame_damage.h"

namespace tb {

namespace {

// Fewer items than this are not worth a texture.
constexpr size_t kLeastCachedItems = 2;
// How far beyond an item's box its drawing may reach: filtering and rounding.
constexpr double kTouchMarginPixels = 2;
// Above this many changing items, nothing higher is lifted into the cache:
// it would have to keep clear of them all (the particles, at the top).
constexpr size_t kMostBlockingItems = 64;
// Kind of the signature that opens a masked object.
constexpr int kMaskedKind = 100;

class Numbers {
public:
    explicit Numbers(std::array<uint64_t, 24>& to) : to_(to) {}
    ~Numbers() { std::fill(to_.begin() + n_, to_.end(), 0); }
    Numbers& operator<<(double v) {
        to_[n_++] = std::bit_cast<uint64_t>(v);
        return *this;
    }
    Numbers& operator<<(const Affine& m) { return *this << m.a << m.b << m.c << m.d << m.tx << m.ty; }
    Numbers& operator<<(const Color& c) { return *this << c.r << c.g << c.b << c.a; }
    Numbers& operator<<(const Bounds& b) { return *this << b.xMin << b.yMin << b.xMax << b.yMax; }

private:
    std::array<uint64_t, 24>& to_;
    size_t n_ = 0;
};

}  // namespace

void DrawList::collect(const DisplayObject& stage, const Affine& stageParentToPixels,
                       const CoversScreen& coversScreen, const OpaqueBand& opaqueBand, const SDL_Rect& shown) {
    items_.clear();
    signatureCount_ = 0;
    opaqueBand_ = opaqueBand ? &opaqueBand : nullptr;
    shown_ = shown;
    walk(stage, stageParentToPixels, 1, true, coversScreen);
    opaqueBand_ = nullptr;
}

// Follows the renderer's own walk: hidden and transparent objects draw
// nothing, groups only pass their transform and opacity on, and a masked
// object is drawn as a whole.
void DrawList::walk(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha, bool topLevel,
                    const CoversScreen& coversScreen) {
    if (!o.isVisible || o.alpha <= 0) return;
    const double alpha = parentAlpha * o.alpha;
    const Affine m = parentToPixels * o.localTransform();
    const bool group = o.type() == ObjectType::group;
    if (topLevel && group && !o.mask) {
        for (const Obj& child : o.children()) walk(*child, m, alpha, true, coversScreen);
        return;
    }
    if (topLevel && (o.type() == ObjectType::image || o.type() == ObjectType::rect) && !o.mask &&
        coversScreen(o, m, alpha)) {
        items_.clear();
        signatureCount_ = 0;
    }
    if (topLevel) touchedAny_ = false;
    const size_t first = signatureCount_;
    if (o.mask) signMask(o, m, alpha);
    if (group)
        for (const Obj& child : o.children()) walk(*child, m, alpha, false, coversScreen);
    else signLeaf(o, m, alpha);
    if (o.mask) signatures_[first].subtree = signatureCount_ - first;
    if (topLevel) {
        const Bounds touched = touchedAny_ ? Bounds{touched_.xMin - kTouchMarginPixels, touched_.yMin - kTouchMarginPixels,
                                                    touched_.xMax + kTouchMarginPixels, touched_.yMax + kTouchMarginPixels}
                                           : Bounds{};
        // Only an item across the whole area from its top may hide a band of it.
        int band = shown_.y;
        if (opaqueBand_ && touchedAny_ && touched_.xMin <= shown_.x && touched_.xMax >= shown_.x + shown_.w &&
            touched_.yMin <= shown_.y)
            band = (*opaqueBand_)(o, parentToPixels, parentAlpha);
        items_.push_back({&o, parentToPixels, parentAlpha, signatureCount_, touched, band});
    }
}

// A masked object draws nowhere but where what it holds draws.
void DrawList::touch(const DisplayObject& leaf, const Affine& toPixels) {
    const Bounds r = leaf.localRect();
    const Bounds b = transformedBounds(toPixels, r.xMin, r.yMin, r.xMax, r.yMax);
    if (!touchedAny_) {
        touched_ = b;
        touchedAny_ = true;
        return;
    }
    touched_ = {std::min(touched_.xMin, b.xMin), std::min(touched_.yMin, b.yMin), std::max(touched_.xMax, b.xMax),
                std::max(touched_.yMax, b.yMax)};
}

DrawnSignature& DrawList::nextSignature() {
    if (signatureCount_ == signatures_.size()) signatures_.emplace_back();
    return signatures_[signatureCount_++];
}

void DrawList::signLeaf(const DisplayObject& o, const Affine& toPixels, double alpha) {
    touch(o, toPixels);
    DrawnSignature& s = nextSignature();
    s.object = &o;
    s.kind = static_cast<int>(o.type());
    s.picture = 0;
    s.subtree = 0;
    Numbers n(s.numbers);
    n << toPixels << alpha << o.localRect() << o.tint;
    switch (o.type()) {
        case ObjectType::image:
            s.source.assign(o.imagePath);
            s.font.clear();
            break;
        case ObjectType::text: {
            const TextStyle& style = o.textStyle();
            s.source.assign(o.text());
            s.font.assign(style.font);
            n << style.color << style.size << style.wrapWidth << static_cast<double>(style.align);
            break;
        }
        case ObjectType::snapshot:
            // Pictures made by Picture::make carry a unique id; any other is known by its address.
            if (o.picture)
                s.picture = o.picture->id != 0 ? o.picture->id
                                               : (uint64_t{1} << 63) | reinterpret_cast<uintptr_t>(o.picture.get());
            s.source.clear();
            s.font.clear();
            break;
        default:
            n << o.fill << o.cornerRadius;
            s.source.clear();
            s.font.clear();
            break;
    }
}

void DrawList::signMask(const DisplayObject& o, const Affine& toPixels, double alpha) {
    DrawnSignature& s = nextSignature();
    const Mask& mask = *o.mask;
    s.object = &o;
    s.kind = kMaskedKind + static_cast<int>(o.type());
    s.picture = 0;
    s.source.assign(mask.image);
    s.font.clear();
    Numbers n(s.numbers);
    n << toPixels << alpha << mask.width << mask.height << mask.x << mask.y << mask.xScale << mask.yScale
      << mask.rotation;
}

size_t DrawList::sameItemsAs(const DrawList& other) const {
    const size_t limit = std::min(signatureCount_, other.signatureCount_);
    size_t same = 0;
    while (same < limit && signatures_[same] == other.signatures_[same]) ++same;
    // Equal signatures give equal item boundaries: a masked object's first
    // signature counts what it holds.
    size_t items = 0;
    const size_t itemLimit = std::min(items_.size(), other.items_.size());
    while (items < itemLimit && items_[items].signaturesEnd <= same) ++items;
    return items;
}

bool DrawList::sameItemAs(size_t i, const DrawList& other) const {
    if (i >= items_.size() || i >= other.items_.size()) return false;
    const std::span<const DrawnSignature> mine = signaturesOf(i), theirs = other.signaturesOf(i);
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end());
}

LayerCache::~LayerCache() { release(); }

void LayerCache::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    cachedItems_ = 0;
    lifted_.clear();
    split_ = kNone;
    screen_ = {};
    failed_ = false;
    stats_.cachedItems = 0;
    stats_.liftedItems = 0;
    restartHistory();
}

void LayerCache::restartHistory() {
    framesSeen_ = 0;
    sameRun_ = {};
    steadyFrames_.clear();
    clearFrames_.clear();
    bands_.clear();
    bandFrames_.clear();
}

void LayerCache::countSteadyItems(const DrawList& current, const DrawList& previous) {
    const std::vector<DrawnItem>& items = current.items();
    const size_t n = items.size();
    steadyFrames_.resize(n, 0);
    clearFrames_.resize(n, 0);
    bands_.resize(n, 0);
    bandFrames_.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        steadyFrames_[i] = current.sameItemAs(i, previous) ? steadyFrames_[i] + 1 : 0;
        bandFrames_[i] = items[i].opaqueBandBottom == bands_[i] ? bandFrames_[i] + 1 : 0;
        bands_[i] = items[i].opaqueBandBottom;
    }
}

// Items above `from` that have drawn the same for a few frames and kept
// clear, for as many, of every item below them that is not lifted. The
// first steady one with a steady opaque band is lifted above its band
// (`split`, `splitBottom`): what is drawn below it in the frame is then
// drawn under the band only, where it would show, and the rest of it, drawn
// in its place, is what the items above it must keep clear of.
const std::vector<size_t>& LayerCache::liftable(const DrawList& current, size_t from, size_t& split,
                                                int& splitBottom) {
    liftable_.clear();
    split = kNone;
    splitBottom = 0;
    const std::vector<DrawnItem>& items = current.items();
    size_t blocking = 0;
    // Boxes left empty on the screen touch nothing.
    auto overlap = [](const Bounds& a, const Bounds& b) {
        return a.xMin < a.xMax && a.yMin < a.yMax && b.xMin < b.xMax && b.yMin < b.yMax && a.xMin < b.xMax &&
               b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
    };
    // Nothing is drawn outside the area shown: the tray's strip of several
    // screens touches only the part on the screen.
    const SDL_Rect& s = screen_.shown;
    auto onScreen = [&](const Bounds& b) {
        return Bounds{std::max(b.xMin, double(s.x)), std::max(b.yMin, double(s.y)), std::min(b.xMax, double(s.x + s.w)),
                      std::min(b.yMax, double(s.y + s.h))};
    };
    std::vector<Bounds>& below = below_;
    below.clear();
    for (size_t i = from; i < items.size() && blocking <= kMostBlockingItems; ++i) {
        const Bounds box = onScreen(items[i].pixels);
        const bool clear = std::none_of(below.begin(), below.end(), [&](const Bounds& b) { return overlap(b, box); });
        clearFrames_[i] = clear ? clearFrames_[i] + 1 : 0;
        const bool steady = steadyFrames_[i] >= kSettleFrames;
        if (clear && steady && clearFrames_[i] >= kSettleFrames) {
            liftable_.push_back(i);
        } else if (split == kNone && steady && items[i].opaqueBandBottom > s.y && bandFrames_[i] >= kSettleFrames) {
            split = i;
            splitBottom = items[i].opaqueBandBottom;
            liftable_.push_back(i);
            for (Bounds& b : below) b.yMin = std::max(b.yMin, double(splitBottom));
            below.push_back({box.xMin, std::max(box.yMin, double(splitBottom)), box.xMax, box.yMax});
            ++blocking;
        } else {
            below.push_back(box);
            ++blocking;
        }
    }
    return liftable_;
}

bool LayerCache::makeTexture(const CacheScreen& screen) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (screen.width <= 0 || screen.height <= 0 || screen.format == SDL_PIXELFORMAT_UNKNOWN) return false;
    texture_ = SDL_CreateTexture(renderer_, screen.format, SDL_TEXTUREACCESS_TARGET, screen.width, screen.height);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
}

size_t LayerCache::prepare(const CacheScreen& screen, const DrawList& current, const DrawList& previous,
                           const ItemDrawer& drawItems) {
    if (!(screen == screen_)) adopt(screen);
    stats_.cachedItems = 0;
    stats_.liftedItems = 0;
    stats_.splitItem = false;
    if (failed_) return 0;
    size_t same = 0;
    const size_t settled = settledItems(current, previous, same);
    // A change inside what it holds: back to what lies below the change.
    if (cachedItems_ > same && !(repair_ && repairBelow(settled, previous, drawItems))) cachedItems_ = 0;

    // The leading items it will hold, and those lifted above them. Lifted
    // items lie above every leading one: more leading items, or a lifted
    // item that may no longer be, start it again.
    const bool moreLeading = settled > cachedItems_ && settled >= kLeastCachedItems;
    const size_t leading = moreLeading ? settled : cachedItems_;
    const std::vector<size_t> noLifts;
    Lifts lifts{&noLifts};
    if (lift_ && leading > 0 && framesSeen_ > kSettleFrames)
        lifts.items = &liftable(current, leading, lifts.split, lifts.splitBottom);
    // The item split holds its place: one split before stays so, and a new
    // one may only come on top.
    const bool splitKept = split_ == kNone
                               ? lifts.split == kNone || lifts.split > (lifted_.empty() ? 0 : lifted_.back())
                               : lifts.split == split_ && lifts.splitBottom == splitBottom_;
    const bool liftsKept = splitKept && lifted_.size() <= lifts.items->size() &&
                           std::equal(lifted_.begin(), lifted_.end(), lifts.items->begin());
    if (cachedItems_ > 0 && (!liftsKept || (moreLeading && !lifted_.empty())) &&
        !(repair_ && repairBelow(cachedItems_, previous, drawItems)))
        cachedItems_ = 0;

    if (leading > 0 && (cachedItems_ == 0 || leading > cachedItems_ || lifts.items->size() > lifted_.size()))
        drawInto(leading, lifts, drawItems);
    if (cachedItems_ == 0) {
        lifted_.clear();
        split_ = kNone;
    }
    stats_.cachedItems = cachedItems_;
    stats_.liftedItems = lifted_.size();
    stats_.splitItem = split_ != kNone;
    return cachedItems_;
}

void LayerCache::adopt(const CacheScreen& screen) {
    // A new size or format needs a new texture; a new layout only new content.
    const bool sameTexture = texture_ && screen.width == screen_.width && screen.height == screen_.height &&
                             screen.format == screen_.format;
    cachedItems_ = 0;
    lifted_.clear();
    split_ = kNone;
    restartHistory();
    failed_ = !sameTexture && !makeTexture(screen);
    screen_ = screen;
}

size_t LayerCache::settledItems(const DrawList& current, const DrawList& previous, size_t& same) {
    // Leading items unchanged since the last frame, and for the last few.
    same = framesSeen_ > 0 ? current.sameItemsAs(previous) : 0;
    std::rotate(sameRun_.rbegin(), sameRun_.rbegin() + 1, sameRun_.rend());
    sameRun_[0] = same;
    if (framesSeen_ > 0) countSteadyItems(current, previous);
    ++framesSeen_;
    return framesSeen_ > kSettleFrames ? *std::min_element(sameRun_.begin(), sameRun_.end()) : 0;
}

void LayerCache::drawInto(size_t leading, const Lifts& lifts, const ItemDrawer& drawItems) {
    SDL_Texture* screenTarget = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture_);
    if (cachedItems_ == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        startedFrame_ = frame_;
        lifted_.clear();
        split_ = kNone;
        ++stats_.rebuilds;
    } else {
        ++stats_.extensions;
    }
    const SDL_Rect& shown = screen_.shown;
    SDL_RenderSetClipRect(renderer_, &shown);
    drawItems(cachedItems_, leading, shown);
    cachedItems_ = leading;
    for (size_t k = lifted_.size(); k < lifts.items->size(); ++k) {
        const size_t item = (*lifts.items)[k];
        if (item == lifts.split) {
            const SDL_Rect band{shown.x, shown.y, shown.w, lifts.splitBottom - shown.y};
            SDL_RenderSetClipRect(renderer_, &band);
            drawItems(item, item + 1, band);
            SDL_RenderSetClipRect(renderer_, &shown);
            split_ = item;
            splitBottom_ = lifts.splitBottom;
        } else {
            drawItems(item, item + 1, shown);
        }
        lifted_.push_back(item);
    }
    SDL_SetRenderTarget(renderer_, screenTarget);
}

void LayerCache::copyToTarget(const SDL_Rect& part) {
    if (!texture_) return;
    SDL_SetTextureColorMod(texture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture_, 255);
    SDL_RenderCopy(renderer_, texture_, &part, &part);
}

void LayerCache::copyToTarget() {
    if (!texture_) return;
    SDL_SetTextureColorMod(texture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture_, 255);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

bool LayerCache::repairBelow(size_t keep, const DrawList& previous, const ItemDrawer& drawItems) {
    if (keep < kLeastCachedItems || keep > cachedItems_) return false;
    // The pixels the items it holds above `keep` touched.
    const SDL_Rect& shown = screen_.shown;
    std::vector<SDL_Rect>& boxes = repairBoxes_;
    boxes.clear();
    for (size_t i = keep; i < cachedItems_; ++i) addMergedBox(boxes, itemBox(previous.items()[i], shown));
    for (size_t i : lifted_) addMergedBox(boxes, itemBox(previous.items()[i], shown));
    const long long area = areaOf(boxes);
    if (4 * area > 3LL * shown.w * shown.h) return false;
    if (!boxes.empty()) {
        SDL_Texture* screenTarget = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, texture_);
        for (const SDL_Rect& box : boxes) {
            SDL_RenderSetClipRect(renderer_, &box);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &box);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            drawItems(0, keep, box);
        }
        SDL_SetRenderTarget(renderer_, screenTarget);
    }
    cachedItems_ = keep;
    lifted_.clear();
    split_ = kNone;
    ++stats_.repairs;
    return true;
}

bool LayerCache::holdsDrawingSince(uint64_t& frame) const {
    if (cachedItems_ == 0) return false;
    frame = startedFrame_;
    return true;
}

}  // namespace tb
