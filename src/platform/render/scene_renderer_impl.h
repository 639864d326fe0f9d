// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scene renderer's state, shared by the files that draw its parts:
// scene_renderer.cpp (the frame), frame_drawing.cpp (the frame's items,
// cached or not), texture_store.cpp (pictures from requested to freed),
// mask_painter.cpp (masked objects) and quad_drawing.cpp (pictures, shapes
// and texts as quads). Only those include it.
#include "platform/render/scene_renderer.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL_image.h>
#include <SDL_opengl.h>

#include "platform/render/decode_pool.h"
#include "platform/render/picture_atlas.h"
#include "platform/render/shown_frame.h"
#include "platform/render/surface_compositor.h"
#include "platform/render/textures.h"
#include "platform/render/worker_threads.h"

namespace tb {

// Textures not drawn for a while are freed; the check runs once a second.
// Pictures and texts of screens out of sight stay for a minute, so coming
// back to a screen does not stall on decoding; still pictures of the screen
// are shown once and go soon.
constexpr uint64_t kEvictionPeriodFrames = 60;
constexpr uint64_t kIdleFramesBeforeFreeingImages = 3600;
constexpr uint64_t kIdleFramesBeforeFreeingTexts = 3600;
constexpr uint64_t kIdleFramesBeforeFreeingSnapshots = 120;
// Large pictures unseen for a while (under a screen that covers them, or on a
// hidden one) are freed sooner; the screens that show them again prepare
// them ahead (prepareShown).
constexpr uint64_t kIdleFramesBeforeFreeingLargeImages = 120;
constexpr int kLargeImageBytes = 512 * 1024;
// Pictures of objects more than a screen's width or height outside the
// screen for this long are freed too, whatever their size; within that
// margin they are prepared again, ahead of scrolling in.
constexpr uint64_t kIdleFramesBeforeFreeingFarImages = 120;
// Pictures still being prepared for objects at most this large on the
// screen, found only far outside it, are let go until they come near.
constexpr double kFarPendingPixels = 256;
// From this many items from the first one changing every frame to the top,
// they are handed to the driver in two halves.
constexpr size_t kLeastChangingItemsInHalves = 200;
// The most areas a frame drawn by the exact union of its changes is drawn in.
constexpr size_t kMostExactAreas = 24;
// A white fill in this mode turns every colour c under it into 1 - c.
inline const SDL_BlendMode kInvertBlend =
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
// A large picture goes up in strips of rows about this large, so one
// picture does not overrun the budget.
constexpr int kUploadStripBytes = 256 * 1024;
// Offscreen targets of masked drawing grow by this many pixels at a time.
constexpr int kMaskTargetStep = 64;
// Curves are cut into segments about this many pixels long.
constexpr double kSegmentPixels = 3;

// A rendered text is shared by every text object with the same text, font,
// pixel size, wrap and alignment; colours are applied when it is drawn.
struct TextKey {
    std::string text, font;
    int pixelSize, wrapPixels, align;
};
struct TextKeyView {
    std::string_view text, font;
    int pixelSize, wrapPixels, align;
};
struct TextKeyLess {
    using is_transparent = void;
    static TextKeyView view(const TextKey& k) { return {k.text, k.font, k.pixelSize, k.wrapPixels, k.align}; }
    static TextKeyView view(const TextKeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        const TextKeyView x = view(a), y = view(b);
        return std::tie(x.pixelSize, x.wrapPixels, x.align, x.font, x.text) <
               std::tie(y.pixelSize, y.wrapPixels, y.align, y.font, y.text);
    }
};

inline Uint8 channel255(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Colour `c` times the tint, at opacity `alpha`.
inline SDL_Color shade(const Color& c, const Color& tint, double alpha) {
    return {channel255(c.r * tint.r), channel255(c.g * tint.g), channel255(c.b * tint.b),
            channel255(c.a * tint.a * alpha)};
}

// Transform of a mask's picture (centred at 0, 0) into pixels.
inline Affine maskToPixels(const Mask& mask, const Affine& objectToPixels) {
    return objectToPixels * Affine::translate(mask.x, mask.y) * Affine::rotate(mask.rotation) *
           Affine::scale(mask.xScale, mask.yScale);
}

// Whole-pixel box covering a mask's picture.
inline SDL_Rect maskBox(const Mask& mask, const Affine& toPixels) {
    const Bounds b = transformedBounds(toPixels, -mask.width / 2, -mask.height / 2, mask.width / 2, mask.height / 2);
    const int x0 = static_cast<int>(std::floor(b.xMin + 1e-6)), y0 = static_cast<int>(std::floor(b.yMin + 1e-6));
    const int x1 = static_cast<int>(std::ceil(b.xMax - 1e-6)), y1 = static_cast<int>(std::ceil(b.yMax - 1e-6));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whether a transform maps boxes onto upright boxes (turned by a multiple of 90 degrees).
inline bool keepsBoxesUpright(const Affine& m) {
    const double eps = 1e-9 * (std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d));
    return (std::abs(m.b) <= eps && std::abs(m.c) <= eps) || (std::abs(m.a) <= eps && std::abs(m.d) <= eps);
}

// Pictures made by Picture::make carry a unique id; any other is known by its address.
inline uint64_t pictureKey(const Picture& picture) {
    return picture.id != 0 ? picture.id : (uint64_t{1} << 63) | reinterpret_cast<uintptr_t>(&picture);
}

// Textures drawn since `frame` count as drawn now: the cache may be showing them.
template <typename Map>
void keepInUse(Map& cache, uint64_t since, uint64_t frame) {
    for (auto& [key, entry] : cache)
        if (entry.lastUsedFrame >= since) entry.lastUsedFrame = frame;
}

// Whether a local box drawn with `m` may touch a pixel of `clip`. A pixel of
// slack on each side covers the renderers' rounding of edges.
inline bool mayTouch(const Affine& m, const Bounds& r, const SDL_Rect& clip) {
    constexpr double kSlackPixels = 1;
    const Bounds b = transformedBounds(m, r.xMin, r.yMin, r.xMax, r.yMax);
    return b.xMax > clip.x - kSlackPixels && b.xMin < clip.x + clip.w + kSlackPixels &&
           b.yMax > clip.y - kSlackPixels && b.yMin < clip.y + clip.h + kSlackPixels;
}

// The part of a picture's local rectangle that a box of its pixels covers.
inline Bounds partOf(const Bounds& r, const SDL_Rect& box, int width, int height) {
    const double sx = r.width() / width, sy = r.height() / height;
    return {r.xMin + box.x * sx, r.yMin + box.y * sy, r.xMin + (box.x + box.w) * sx, r.yMin + (box.y + box.h) * sy};
}

// Whether a transform only moves and scales, by positive factors: the
// renderer's plain rectangle copy.
inline bool onlyMovesAndScales(const Affine& m) { return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0; }

inline int segmentsFor(double pixelLength, int least, int most) {
    if (!(pixelLength > 0)) return least;
    return std::clamp(static_cast<int>(std::ceil(pixelLength / kSegmentPixels)), least, most);
}

inline double msSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}


struct SceneRenderer::Impl {
    SDL_Renderer* renderer;
    ImageFiles& images;
    FontLibrary& fonts;
    const Diagnostics& diagnostics;
    RenderSettings settings;
    // SDL's software renderer rounds the rectangles of its copies to whole
    // pixels, and turns pictures through a scratch copy that blends the edges
    // it cuts: there pictures are drawn whole, and only plain copies skip
    // blending, so its pictures stay as they were.
    const bool software;
    // OpenGL's glFlush where the renderer draws with OpenGL: starts the
    // driver's drawing of what was sent without waiting for it.
    using GlFlush = void(APIENTRY*)();
    const GlFlush glFlush;
    // Hands what was queued to OpenGL's driver, which starts drawing it.
    void startDriverDrawing() const {
        SDL_RenderFlush(renderer);
        glFlush();
    }
    double scale = 1;
    uint64_t frame = 1;
    // Declared before the textures it holds places for, so it goes after them.
    PictureAtlas atlas;
    std::unordered_map<std::string, CachedTexture> imageTextures;  // by file
    // Image objects alive for each prepared picture (by pack path), and the
    // pictures whose last one went since the last drawing.
    std::unordered_map<std::string, int> liveImages;
    std::vector<std::string> released;
    // Files whose large textures were freed while unseen.
    std::unordered_set<std::string> freedUnseen;
    // Files set aside (setAside) that every drawing since has still shown.
    std::unordered_set<std::string> setAside;
    // Both free the pictures they hold that no drawing showed since `shownSince`.
    void freeSetAside(uint64_t shownSince);
    // Frees an image's texture while unseen, to be prepared again when shown.
    void freeUnseenImage(const std::string& file, CachedTexture& texture);
    static int64_t ownBytes(const CachedTexture& texture);  // 0 for a place in the shared texture
    // Decodes prepared pictures; made by the first one.
    std::unique_ptr<DecodePool> decoder;
    // A decoded picture going up a strip of rows at a time; drawn once whole.
    struct Uploading {
        std::string file;
        DecodedPicture picture;
        CachedTexture texture;
        int rows = 0;  // rows put in so far
    };
    std::optional<Uploading> uploading;
    PictureWork pictureWork;  // of the drawing under way, then of the last one
    RenderWork work;
    std::map<TextKey, CachedTexture, TextKeyLess> textTextures;
    std::unordered_map<uint64_t, CachedTexture> pictureTextures;  // by pictureKey
    // A capture's pixels in the target texture it was drawn into.
    struct HeldCapture final : Picture::Held {
        std::weak_ptr<Impl*> owner;  // expires with the renderer
        CachedTexture texture;
        ~HeldCapture() override {
            if (const auto o = owner.lock()) (*o)->forgetCapture(*this);
        }
        bool readInto(std::vector<uint8_t>& rgba, int width, int height) const override {
            const auto o = owner.lock();
            return o && (*o)->readCapture(*this, rgba, width, height);
        }
    };
    // The captures alive, with the pictures that hold them.
    std::unordered_map<HeldCapture*, Picture*> captures;
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);
    void forgetCapture(HeldCapture& held) {
        captures.erase(&held);
        if (held.texture.texture) SDL_DestroyTexture(held.texture.texture);
        held.texture = {};
    }
    bool readCapture(const HeldCapture& held, std::vector<uint8_t>& rgba, int width, int height) const {
        if (!held.texture.texture || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
        SDL_Texture* was = SDL_GetRenderTarget(renderer);
        if (SDL_SetRenderTarget(renderer, held.texture.texture) != 0) return false;
        const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
        SDL_SetRenderTarget(renderer, was);
        return read;
    }
    // A mask picture's coverage as grey (white: shown), and its inverse where
    // the renderer cannot invert by blending (see invertsByBlending).
    using MaskTextures = MaskCoverage;
    std::unordered_map<std::string, MaskTextures> maskTextures;  // by file
    // Mask coverages being read ahead (see prepareMask), by file.
    std::unordered_map<std::string, std::future<ReadCoverage>> maskCoverages;
    // Files of masks released (releaseMask) whose coverage is still held.
    std::unordered_set<std::string> releasedMasks;
    void freeReleasedMasks();
    // The coverage of a mask read ahead; a mask that could not be read is reported.
    GreyCoveragePtr takeRead(ReadCoverage read);
    // Offscreen targets of masked drawing, one set per nesting depth.
    struct MaskTargets {
        SDL_Texture *coverage = nullptr, *inverse = nullptr, *colour = nullptr, *transmission = nullptr;
        int width = 0, height = 0;
    };
    std::vector<std::unique_ptr<MaskTargets>> maskTargets;  // stable while nested masks add depths
    size_t maskDepth = 0;
    // The passes of a part (`box`) of a masked item drawn the same in the
    // frames before. Seen once, only its signatures are noted; seen again,
    // its passes are drawn into targets of its own, and from then on reused.
    struct KeptPasses {
        SDL_Rect box{0, 0, 0, 0};
        std::vector<DrawnSignature> signatures;
        std::string imageSuffix;
        double scale = 0;
        MaskTargets targets;  // its colour and transmission hold the passes once `ready`
        bool ready = false;
        uint64_t lastFrame = 0;
    };
    std::vector<std::unique_ptr<KeptPasses>> keptPasses;
    // The signatures of the masked item being drawn at the top of the frame's list, if one is.
    std::span<const DrawnSignature> drawingItem;
    // Drawing the shapes' opacity only, in black (the transmission pass of a mask).
    bool silhouette = false;
    // Reused for every shape so drawing allocates nothing once they have grown.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // This frame's items and the last frame's, and the bottom of the frame kept drawn.
    DrawList lists[2];
    DrawList* current = &lists[0];
    DrawList* previous = &lists[1];
    LayerCache layers;
    // What the screen shows, so an unchanged frame need not be drawn.
    ShownFrame shownFrame;
    // Whether the window's buffer holds the last frame drawn (`previous`),
    // on this screen, so that only the areas that change need drawing.
    bool screenKept = false;
    CacheScreen keptScreen;
    std::vector<SDL_Rect> changedItemBoxes, changed;  // reused
    // Draws pictures that change every frame onto a software renderer's surface.
    SurfaceCompositor compositor;

    Impl(SDL_Renderer* r, ImageFiles& i, FontLibrary& f, const Diagnostics& d, const RenderSettings& s)
        : renderer(r), images(i), fonts(f), diagnostics(d), settings(s), software(isSoftware(r)),
          glFlush(openGlFlush(r)), atlas(r),
          layers(r, s.liftClearItems, s.repairCacheAroundChanges && !software) {}
    static bool isSoftware(SDL_Renderer* r) {
        SDL_RendererInfo info;
        return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    // Null on renderers other than SDL's OpenGL ones, or without a current context.
    static GlFlush openGlFlush(SDL_Renderer* r) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || !std::string_view(info.name).starts_with("opengl") ||
            !SDL_GL_GetCurrentContext())
            return nullptr;
        return reinterpret_cast<GlFlush>(SDL_GL_GetProcAddress("glFlush"));
    }
    ~Impl() {
        maskUploading.reset();
        // Captures still shown keep their pixels in memory once their textures go.
        for (auto& [held, picture] : captures) {
            picture->pixels();
            if (held->texture.texture) SDL_DestroyTexture(held->texture.texture);
            held->texture = {};
        }
        captures.clear();
        self.reset();
        decoder.reset();
        if (uploading && uploading->texture.texture) SDL_DestroyTexture(uploading->texture.texture);
        layers.release();
        destroyAll(imageTextures);
        destroyAll(textTextures);
        destroyAll(pictureTextures);
        for (auto& [file, m] : maskTextures)
            for (SDL_Texture* t : {m.coverage.texture, m.inverse.texture})
                if (t) SDL_DestroyTexture(t);
        for (auto& t : maskTargets) destroyTargets(*t);
        for (auto& k : keptPasses) destroyTargets(k->targets);
    }
    static void destroyTargets(MaskTargets& t) {
        for (SDL_Texture* x : {t.coverage, t.inverse, t.colour, t.transmission})
            if (x) SDL_DestroyTexture(x);
        t = {};
    }

    Uint32 screenFormat() const;
    void drawWhole(const DisplayObject& stage, const Affine& contentToPixels, const SDL_Rect& shown);
    void drawCached(const DisplayObject& stage, const Affine& contentToPixels, const ScreenLayout& layout,
                    const SDL_Rect& shown, Uint32 format);
    // The items above the `cached` ones the layer cache's copy holds, but
    // for those it lifted.
    void drawAboveCache(size_t cached, const SDL_Rect& shown);
    // Where the window keeps the last frame: the areas where this one
    // differs, each from the cache's copy up; false where that is not worth
    // it and the frame is to be drawn whole.
    bool drawChangedAreas(size_t cached, const CacheScreen& screen);
    void drawItems(size_t from, size_t to, const SDL_Rect& shown);
    int opaqueBandBottom(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha, const SDL_Rect& shown);
    // A capture: what the frames draw, without the cache, so what lies
    // under a screen's cover is left out there too.
    void drawFromLastCover(const DisplayObject& stage, const Affine& contentToPixels, const SDL_Rect& shown);
    DrawList captureList;
    bool coversScreen(const DisplayObject& o, const Affine& toPixels, double alpha, const SDL_Rect& shown);
    DrawList::CoversScreen coversShown(const SDL_Rect& shown) {
        return [this, shown](const DisplayObject& o, const Affine& toPixels, double alpha) {
            return coversScreen(o, toPixels, alpha, shown);
        };
    }
    void drawObject(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha, const SDL_Rect* clip);
    void drawBody(const DisplayObject& o, const Affine& toPixels, double alpha, const SDL_Rect* clip);
    void drawMasked(const DisplayObject& o, const Affine& toPixels, double alpha, const SDL_Rect* clip);
    void drawMaskedByRectangle(const DisplayObject& o, const Affine& toPixels, double alpha, const SDL_Rect* clip,
                               const SDL_Rect& box, const MaskTextures& pictures, const Affine& maskMatrix);
    void drawThroughMask(const DisplayObject& o, const Affine& toPixels, double alpha, const SDL_Rect* clip,
                         const SDL_Rect& box, const MaskTextures* pictures, const Affine& maskMatrix);
    // The four passes of a masked object into `targets`, over `box`.
    void drawPasses(const DisplayObject& o, const Affine& toPixels, double alpha, const SDL_Rect& box,
                    const MaskTextures* pictures, const Affine& maskMatrix, MaskTargets& targets);
    void beginPass(SDL_Texture* target, Uint8 grey, const SDL_Rect& local);
    void copyPass(SDL_Texture* from, SDL_BlendMode mode, const SDL_Rect& local);
    SDL_Color tone(SDL_Color c) const { return silhouette ? SDL_Color{0, 0, 0, c.a} : c; }
    MaskTextures* maskTexturesFor(const std::string& packPath);
    // Masks read ahead go up a strip at a time within the upload budget as
    // soon as they are read, so that their grey pictures are not held until
    // the first drawing through them, beside all the screen that drawing
    // shows.
    struct ReadMaskUpload {
        ReadMaskUpload(std::string f, SDL_Renderer* r, GreyCoveragePtr grey, bool withInverse)
            : file(std::move(f)), upload(r, std::move(grey), withInverse) {}
        std::string file;
        MaskCoverageUpload upload;
    };
    std::optional<ReadMaskUpload> maskUploading;
    void uploadReadMasks(Uint64 start, double budgetMs);
    MaskTextures& keepReadMask(const std::string& file, MaskCoverageUpload& upload);
    // Whether the renderer can invert what a target holds by blending
    // (kInvertBlend: OpenGL and the other accelerated renderers, not the
    // software one). Then masks need neither an inverse picture nor an
    // inverse target.
    std::optional<bool> invertsByBlendingKnown;
    bool invertsByBlending();
    void invertTarget(const SDL_Rect& area);
    MaskTargets* targetsFor(int width, int height);
    bool makeTargets(MaskTargets& t, int width, int height);
    KeptPasses* keptPassesFor(const SDL_Rect& box);
    void dropUnusedPasses();
    void composite(const MaskTargets& targets, const SDL_Rect& box, const SDL_Rect* clip);
    void drawGroup(const DisplayObject& group, const Affine& toPixels, double alpha, const SDL_Rect* clip);
    void drawText(const DisplayObject& o, const Affine& toPixels, double alpha);
    // The surface a software renderer draws on now, if pictures can be
    // composited onto it directly: not while drawing into a target texture.
    SDL_Surface* directSurface() const;
    // Draws a picture with the compositor; false when it cannot.
    bool composite(const std::string& packPath, const Affine& toPixels, const Bounds& r, SDL_Color color,
                   const CachedTexture& texture);
    // `r` is the local rectangle of the texture's whole source.
    void drawQuad(const Affine& toPixels, const Bounds& r, SDL_Color color, const CachedTexture* texture);
    void drawRoundedRect(const Affine& toPixels, const Bounds& r, double radius, SDL_Color color);
    void drawCircle(const Affine& toPixels, const Bounds& r, SDL_Color color);
    // `source`: the texels of the texture drawn, or null for all of it.
    void drawQuadGeometry(const Affine& toPixels, const Bounds& r, SDL_Color color, SDL_Texture* texture,
                          const SDL_Rect* source = nullptr);
    void fillFan(SDL_Color color);  // `vertices`: centre, then the outline in order
    const CachedTexture* imageTexture(const std::string& packPath);
    // The texture of a decoded picture file: a place in the atlas when it is small enough.
    // Uploads a decoded picture; one that did not decode is reported.
    CachedTexture uploadImage(const DecodedPicture& picture);
    // A picture or mask that cannot be read is told once, however often
    // its objects are made again.
    void reportOnce(const char* module, const std::string& error) {
        if (!error.empty() && reportedErrors.insert(error).second) ModuleDiagnostics(diagnostics, module).print(error);
    }
    std::set<std::string> reportedErrors;
    bool fitsAtlas(const DecodedPicture& picture) const {
        return settings.shareSmallPictures && !software && picture.error.empty() && picture.held &&
               picture.held->w <= PictureAtlas::kLargest && picture.held->h <= PictureAtlas::kLargest;
    }
    // The textures whose drawing the layer cache shows count as drawn now.
    void keepCachedInUse() {
        uint64_t since = 0;
        if (!layers.holdsDrawingSince(since)) return;
        keepInUse(imageTextures, since, frame);
        keepInUse(textTextures, since, frame);
        keepInUse(pictureTextures, since, frame);
    }
    void freeReleasedImages(uint64_t shownSince, bool beforeDrawing);
    void freeIdleLargeImages();
    // The screen's size in pixels, this drawing's.
    int screenWidth = 0, screenHeight = 0;
    void keepOrPrepareOffScreen(const DisplayObject& o, const Affine& toPixels, const SDL_Rect& clip);
    void freeFarImages();
    // When a drawing last found objects showing a picture still being
    // prepared far outside the screen, and within a screen of it, shown or
    // not. Small pictures found only far out go no further: not decoded if
    // no worker has started on them, not uploaded if one has; they are freed
    // unseen, and prepared again as they come within a screen of it, like far
    // pictures freed. The tray's strip of several screens makes them.
    void sightPending(const DisplayObject& o, const Affine& parentToPixels, const SDL_Rect& near);
    void letFarPendingGo();
    struct PendingSight {
        uint64_t far = 0, near = 0;
    };
    std::unordered_map<std::string, PendingSight> pendingSights;
    bool seenOnlyFarOut(const std::string& file) const {
        const auto it = pendingSights.find(file);
        return it != pendingSights.end() && it->second.far + 1 >= frame && it->second.far > it->second.near;
    }
    // The frame in which each picture still being prepared was asked for.
    // One decoded before any drawing passed over it waits here for one, so
    // that drawing can tell where its objects are.
    std::unordered_map<std::string, uint64_t> requestedFrame;
    std::vector<std::pair<std::string, DecodedPicture>> awaitingSight;
    bool awaitsSight(const std::string& file) const {
        return std::any_of(awaitingSight.begin(), awaitingSight.end(), [&](const auto& a) { return a.first == file; });
    }
    // The next decoded picture to go up, or to be let go when it was seen only
    // far outside the screen; null when none is due in this drawing.
    std::optional<std::pair<std::string, DecodedPicture>> nextDecoded(
        std::vector<std::pair<std::string, DecodedPicture>>& sighted);
    void forgetPending(const std::string& file) {
        pendingSights.erase(file);
        requestedFrame.erase(file);
    }
    void prepareShown(const DisplayObject& o, bool root);
    void prepareImage(const std::string& packPath);
    void uploadDecoded(double budgetMs);
    // Whether a file was prepared and its texture is not made yet.
    bool stillPreparing(const std::string& file) const {
        return (uploading && uploading->file == file) || (decoder && decoder->holds(file)) || awaitsSight(file);
    }
    // The texture of a file still being prepared, waiting for it.
    CachedTexture finishPreparing(const std::string& file);
    void keepTexture(const std::string& file, CachedTexture texture);
    // Pictures whose last object went while they were being prepared: let
    // go as they come out, unless prepared again first.
    std::unordered_set<std::string> letGoWhenPrepared;
    void letGoWhilePreparing(const std::string& file);
    PictureUpload imageUpload() const {
        return settings.visibleBoxesOnly && !software ? PictureUpload::visibleBox : PictureUpload::whole;
    }
    const CachedTexture* pictureTexture(const Picture& picture);
};

}  // namespace tb
