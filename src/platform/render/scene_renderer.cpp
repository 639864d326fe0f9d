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
#include "platform/render/driver_scenes.h"
#include "platform/render/driver_warm_up.h"
#include "platform/render/picture_atlas.h"
#include "platform/render/shown_frame.h"
#include "platform/render/surface_compositor.h"
#include "platform/render/textures.h"
#include "platform/render/worker_threads.h"

namespace tb {

namespace {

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
// A white fill in this mode turns every colour c under it into 1 - c.
const SDL_BlendMode kInvertBlend =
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

Uint8 channel255(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Colour `c` times the tint, at opacity `alpha`.
SDL_Color shade(const Color& c, const Color& tint, double alpha) {
    return {channel255(c.r * tint.r), channel255(c.g * tint.g), channel255(c.b * tint.b),
            channel255(c.a * tint.a * alpha)};
}

// Transform of a mask's picture (centred at 0, 0) into pixels.
Affine maskToPixels(const Mask& mask, const Affine& objectToPixels) {
    return objectToPixels * Affine::translate(mask.x, mask.y) * Affine::rotate(mask.rotation) *
           Affine::scale(mask.xScale, mask.yScale);
}

// Whole-pixel box covering a mask's picture.
SDL_Rect maskBox(const Mask& mask, const Affine& toPixels) {
    const Bounds b = transformedBounds(toPixels, -mask.width / 2, -mask.height / 2, mask.width / 2, mask.height / 2);
    const int x0 = static_cast<int>(std::floor(b.xMin + 1e-6)), y0 = static_cast<int>(std::floor(b.yMin + 1e-6));
    const int x1 = static_cast<int>(std::ceil(b.xMax - 1e-6)), y1 = static_cast<int>(std::ceil(b.yMax - 1e-6));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whether a transform maps boxes onto upright boxes (turned by a multiple of 90 degrees).
bool keepsBoxesUpright(const Affine& m) {
    const double eps = 1e-9 * (std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d));
    return (std::abs(m.b) <= eps && std::abs(m.c) <= eps) || (std::abs(m.a) <= eps && std::abs(m.d) <= eps);
}

// Pictures made by Picture::make carry a unique id; any other is known by its address.
uint64_t pictureKey(const Picture& picture) {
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
bool mayTouch(const Affine& m, const Bounds& r, const SDL_Rect& clip) {
    constexpr double kSlackPixels = 1;
    const Bounds b = transformedBounds(m, r.xMin, r.yMin, r.xMax, r.yMax);
    return b.xMax > clip.x - kSlackPixels && b.xMin < clip.x + clip.w + kSlackPixels &&
           b.yMax > clip.y - kSlackPixels && b.yMin < clip.y + clip.h + kSlackPixels;
}

// The part of a picture's local rectangle that a box of its pixels covers.
Bounds partOf(const Bounds& r, const SDL_Rect& box, int width, int height) {
    const double sx = r.width() / width, sy = r.height() / height;
    return {r.xMin + box.x * sx, r.yMin + box.y * sy, r.xMin + (box.x + box.w) * sx, r.yMin + (box.y + box.h) * sy};
}

// Whether a transform only moves and scales, by positive factors: the
// renderer's plain rectangle copy.
bool onlyMovesAndScales(const Affine& m) { return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0; }

int segmentsFor(double pixelLength, int least, int most) {
    if (!(pixelLength > 0)) return least;
    return std::clamp(static_cast<int>(std::ceil(pixelLength / kSegmentPixels)), least, most);
}

double msSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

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
    bool driverWarmedUp = false;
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
    void freeSetAside();
    // Frees an image's texture while unseen, to be prepared again when shown.
    void freeUnseenImage(const std::string& file, CachedTexture& texture);
    // Bytes of textures of their own freed by this drawing.
    int64_t freedBytes = 0;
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
    // Draws pictures that change every frame onto a software renderer's surface.
    SurfaceCompositor compositor;

    Impl(SDL_Renderer* r, ImageFiles& i, FontLibrary& f, const Diagnostics& d, const RenderSettings& s)
        : renderer(r), images(i), fonts(f), diagnostics(d), settings(s), software(isSoftware(r)),
          glFlush(openGlFlush(r)), atlas(r), layers(r, s.liftClearItems) {}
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
    void freeReleasedImages();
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
    PictureUpload imageUpload() const {
        return settings.visibleBoxesOnly && !software ? PictureUpload::visibleBox : PictureUpload::whole;
    }
    const CachedTexture* pictureTexture(const Picture& picture);
};

namespace {

SDL_Rect visibleArea(const ScreenLayout& layout) {
    const double left = layout.originX + layout.screenLeftX * layout.contentScale;
    const double top = layout.originY + layout.screenTopY * layout.contentScale;
    SDL_Rect r{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
               static_cast<int>(std::lround(layout.visibleWidth * layout.contentScale)),
               static_cast<int>(std::lround(layout.visibleHeight * layout.contentScale))};
    SDL_Rect screen{0, 0, layout.pixelWidth, layout.pixelHeight};
    SDL_IntersectRect(&r, &screen, &r);
    return r;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, ImageFiles& images, FontLibrary& fonts,
                             const Diagnostics& diagnostics, const RenderSettings& settings)
    : impl_(std::make_unique<Impl>(renderer, images, fonts, diagnostics, settings)) {}

SceneRenderer::~SceneRenderer() = default;

const LayerCacheStats& SceneRenderer::cacheStats() const { return impl_->layers.stats(); }

const PictureWork& SceneRenderer::pictureWork() const { return impl_->pictureWork; }

void SceneRenderer::draw(const DisplayObject& stage, const ScreenLayout& layout) {
    Impl& s = *impl_;
    s.pictureWork = {};
    if (!s.driverWarmedUp && s.settings.warmUpDriver && s.glFlush && !SDL_GetRenderTarget(s.renderer)) {
        s.driverWarmedUp = true;
        warmUpDriver(s.renderer, s.screenFormat(), s.invertsByBlending() ? kInvertBlend : SDL_BLENDMODE_INVALID);
    }
    // Pictures decoded ahead go up a little each frame, so no frame takes
    // all of a screen's uploads at once.
    uploadAhead();
    s.scale = layout.contentScale;
    s.screenWidth = layout.pixelWidth;
    s.screenHeight = layout.pixelHeight;
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    const Affine contentToPixels{layout.contentScale, 0, 0, layout.contentScale, layout.originX, layout.originY};
    // Nothing outside the area the game laid out for: a letter-boxed screen
    // keeps its bars black.
    const SDL_Rect shown = visibleArea(layout);
    // The cache stands for the screen; a capture draws into a texture of its own.
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (s.settings.cacheLowerLayers && !SDL_GetRenderTarget(s.renderer) && SDL_RenderTargetSupported(s.renderer))
        format = s.screenFormat();
    if (format != SDL_PIXELFORMAT_UNKNOWN) {
        s.drawCached(stage, contentToPixels, layout, shown, format);
    } else if (s.settings.cacheLowerLayers && SDL_GetRenderTarget(s.renderer)) {
        s.drawFromLastCover(stage, contentToPixels, shown);
    } else {
        if (!SDL_GetRenderTarget(s.renderer)) s.layers.release();
        s.drawWhole(stage, contentToPixels, shown);
    }
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    if (s.settings.skipUnchangedFrames && !SDL_GetRenderTarget(s.renderer))
        s.shownFrame.drawn(stage, layout, s.images.suffix(), contentToPixels, shown, s.coversShown(shown));
    if (!s.requestedFrame.empty()) {
        const SDL_Rect near{shown.x - shown.w, shown.y - shown.h, 3 * shown.w, 3 * shown.h};
        s.sightPending(stage, contentToPixels, near);
        s.letFarPendingGo();
    }
    s.freeReleasedImages();
    s.freeSetAside();
    if (++s.frame % kEvictionPeriodFrames == 0) {
        s.keepCachedInUse();
        evictIdle(s.imageTextures, s.frame, kIdleFramesBeforeFreeingImages);
        s.freeIdleLargeImages();
        s.freeFarImages();
        evictIdle(s.textTextures, s.frame, kIdleFramesBeforeFreeingTexts);
        evictIdle(s.pictureTextures, s.frame, kIdleFramesBeforeFreeingSnapshots);
        s.compositor.freeIdle(s.frame, kIdleFramesBeforeFreeingImages);
    }
    // The driver may hold what was freed in batches it has finished with.
    if (s.freedBytes >= kLargeImageBytes && s.glFlush && !SDL_GetRenderTarget(s.renderer))
        handBackDriverBatches(s.renderer, s.glFlush);
    s.freedBytes = 0;
}

bool SceneRenderer::showsLastFrame(const DisplayObject& stage, const ScreenLayout& layout) {
    Impl& s = *impl_;
    if (!s.settings.skipUnchangedFrames || SDL_GetRenderTarget(s.renderer)) return false;
    const Affine contentToPixels{layout.contentScale, 0, 0, layout.contentScale, layout.originX, layout.originY};
    const SDL_Rect shown = visibleArea(layout);
    return s.shownFrame.unchanged(stage, layout, s.images.suffix(), contentToPixels, shown, s.coversShown(shown));
}

void SceneRenderer::forgetShownFrame() { impl_->shownFrame.forget(); }

void SceneRenderer::uploadAhead() {
    Impl& s = *impl_;
    const Uint64 uploadStart = SDL_GetPerformanceCounter();
    s.uploadDecoded(s.settings.uploadBudgetMs);
    s.uploadReadMasks(uploadStart, s.settings.uploadBudgetMs);
    s.pictureWork.uploadMs = msSince(uploadStart);
}

std::shared_ptr<Picture> SceneRenderer::capture(const DisplayObject& stage, const ScreenLayout& layout) {
    Impl& s = *impl_;
    const int w = layout.pixelWidth, h = layout.pixelHeight;
    if (w <= 0 || h <= 0 || !SDL_RenderTargetSupported(s.renderer)) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    SDL_Texture* was = SDL_GetRenderTarget(s.renderer);
    if (SDL_SetRenderTarget(s.renderer, target) != 0) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    draw(stage, layout);
    // A driver that draws later (llvmpipe) keeps every texture it drew with
    // until it has drawn, even those freed meanwhile, while a capture may
    // never be read or shown: its drawing is started now. With OpenGL that
    // is a flush, which does not wait, so the drawing goes on beside the
    // game's own work; elsewhere reading a pixel waits for it.
    if (s.glFlush) {
        s.startDriverDrawing();
    } else {
        uint8_t corner[4];
        const SDL_Rect first{0, 0, 1, 1};
        SDL_RenderReadPixels(s.renderer, &first, SDL_PIXELFORMAT_RGBA32, corner, 4);
    }
    SDL_SetRenderTarget(s.renderer, was);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    auto held = std::make_unique<Impl::HeldCapture>();
    held->owner = s.self;
    held->texture.texture = target;
    held->texture.width = w;
    held->texture.height = h;
    held->texture.visible = {0, 0, w, h};
    // The drawing starts from opaque black and every blend it uses keeps
    // what lies under it opaque.
    held->texture.opaque = true;
    Impl::HeldCapture* kept = held.get();
    auto picture = Picture::makeHeld(w, h, std::move(held));
    s.captures.emplace(kept, picture.get());
    return picture;
}

bool SceneRenderer::preparing(const std::string& packPath) const {
    const std::string& file = impl_->images.fileFor(packPath);
    return !file.empty() && impl_->stillPreparing(file);
}

void SceneRenderer::prepareImage(const std::string& packPath) {
    ++impl_->liveImages[packPath];
    impl_->prepareImage(packPath);
}

void SceneRenderer::noteImage(const std::string& packPath) { ++impl_->liveImages[packPath]; }

void SceneRenderer::prepareMask(const std::string& packPath) {
    Impl& s = *impl_;
    const std::string& file = s.images.fileFor(packPath);
    if (file.empty() || s.maskTextures.contains(file) || s.maskCoverages.contains(file) ||
        (s.maskUploading && s.maskUploading->file == file) || !kWorkerThreads)
        return;
    // SDL_image sets its decoders up on first use, which is not safe beside
    // another thread: done here first.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    s.maskCoverages.emplace(file, std::async(std::launch::async, [file] {
        ReadCoverage coverage = readMaskCoverage(file);
        SDL_TLSCleanup();  // SDL's error text of this thread, which only its own end frees
        return coverage;
    }));
}

void SceneRenderer::releaseImage(const std::string& packPath) {
    Impl& s = *impl_;
    auto it = s.liveImages.find(packPath);
    if (it == s.liveImages.end()) return;
    if (--it->second > 0) return;
    s.liveImages.erase(it);
    s.released.push_back(packPath);
}

// A picture drawn in this frame is kept (something still shows it, made
// without being prepared, or its drawing is what the screen shows); so is one
// prepared again since its objects went. What the layer cache holds is
// already drawn and needs no source texture.
void SceneRenderer::Impl::freeReleasedImages() {
    for (const std::string& packPath : released) {
        if (liveImages.count(packPath)) continue;
        const std::string& file = images.fileFor(packPath);
        auto it = imageTextures.find(file);
        if (it == imageTextures.end() || it->second.lastUsedFrame >= frame) continue;
        freedBytes += ownBytes(it->second);
        destroyTexture(it->second);
        imageTextures.erase(it);
        compositor.forget(file);
    }
    released.clear();
}

void SceneRenderer::setAside(const DisplayObject& object) {
    Impl& s = *impl_;
    if (object.type() == ObjectType::image && !object.imagePath.empty()) {
        const std::string& file = s.images.fileFor(object.imagePath);
        if (!file.empty()) s.setAside.insert(file);
    }
    for (const Obj& child : object.children()) setAside(*child);
}

// A picture set aside while still shown (a backdrop whose cover is still
// loading) waits for the first drawing that leaves it out.
void SceneRenderer::Impl::freeSetAside() {
    std::erase_if(setAside, [&](const std::string& file) {
        auto it = imageTextures.find(file);
        if (it == imageTextures.end()) return true;
        if (it->second.lastUsedFrame >= frame) return false;
        freeUnseenImage(file, it->second);
        imageTextures.erase(it);
        return true;
    });
}

int64_t SceneRenderer::Impl::ownBytes(const CachedTexture& texture) {
    int w = 0, h = 0;
    if (!texture.texture || texture.atlasPlace || SDL_QueryTexture(texture.texture, nullptr, nullptr, &w, &h) != 0)
        return 0;
    return static_cast<int64_t>(w) * h * 4;
}

void SceneRenderer::Impl::freeUnseenImage(const std::string& file, CachedTexture& texture) {
    freedBytes += ownBytes(texture);
    destroyTexture(texture);  // its own texture, or its place in the shared one
    compositor.forget(file);
    freedUnseen.insert(file);
}

void SceneRenderer::Impl::freeIdleLargeImages() {
    for (auto it = imageTextures.begin(); it != imageTextures.end();) {
        // A place in the shared texture is small by construction; the
        // shared texture's own size says nothing of it.
        const bool large = ownBytes(it->second) >= kLargeImageBytes;
        if (large && frame - it->second.lastUsedFrame > kIdleFramesBeforeFreeingLargeImages) {
            freeUnseenImage(it->first, it->second);
            it = imageTextures.erase(it);
        } else {
            ++it;
        }
    }
}

// An image outside the picture within a screen's margin of it may scroll
// in any frame: its texture stays as if drawn, or is prepared again if it
// was freed while unseen. Further out it is only noted, and freed once it
// stays out there.
void SceneRenderer::Impl::keepOrPrepareOffScreen(const DisplayObject& o, const Affine& m, const SDL_Rect& clip) {
    const std::string& file = images.fileFor(o.imagePath);
    if (file.empty()) return;
    const SDL_Rect near{clip.x - screenWidth, clip.y - screenHeight, clip.w + 2 * screenWidth,
                        clip.h + 2 * screenHeight};
    const auto it = imageTextures.find(file);
    if (mayTouch(m, o.localRect(), near)) {
        if (it != imageTextures.end()) it->second.lastUsedFrame = frame;
        else if (freedUnseen.contains(file)) prepareImage(o.imagePath);
    } else if (it != imageTextures.end()) {
        it->second.lastFarFrame = frame;
    }
}

void SceneRenderer::Impl::sightPending(const DisplayObject& o, const Affine& parentToPixels, const SDL_Rect& near) {
    const Affine m = parentToPixels * o.localTransform();
    if (o.type() == ObjectType::image && !o.imagePath.empty()) {
        const std::string& file = images.fileFor(o.imagePath);
        if (requestedFrame.contains(file)) {
            const Bounds r = o.localRect();
            const Bounds box = transformedBounds(m, r.xMin, r.yMin, r.xMax, r.yMax);
            const bool small = box.width() <= kFarPendingPixels && box.height() <= kFarPendingPixels;
            PendingSight& sight = pendingSights[file];
            (small && !mayTouch(m, r, near) ? sight.far : sight.near) = frame;
        }
    }
    for (const Obj& child : o.children()) sightPending(*child, m, near);
}

void SceneRenderer::Impl::letFarPendingGo() {
    for (auto it = pendingSights.begin(); it != pendingSights.end();) {
        const bool onlyFar = it->second.far == frame && it->second.near < frame;
        if (onlyFar && decoder && decoder->cancel(it->first)) {
            freedUnseen.insert(it->first);
            requestedFrame.erase(it->first);
            it = pendingSights.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Impl::freeFarImages() {
    for (auto it = imageTextures.begin(); it != imageTextures.end();) {
        CachedTexture& t = it->second;
        if (t.texture && t.lastFarFrame > t.lastUsedFrame && frame - t.lastUsedFrame > kIdleFramesBeforeFreeingFarImages) {
            freeUnseenImage(it->first, t);
            it = imageTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::prepareShown(const DisplayObject& object) { impl_->prepareShown(object, true); }

void SceneRenderer::Impl::prepareShown(const DisplayObject& o, bool root) {
    if (!root && (!o.isVisible || o.alpha <= 0)) return;
    if (o.type() == ObjectType::image && !o.imagePath.empty()) {
        const std::string& file = images.fileFor(o.imagePath);
        setAside.erase(file);
        if (!file.empty() && !imageTextures.contains(file)) prepareImage(o.imagePath);
    }
    for (const Obj& child : o.children()) prepareShown(*child, false);
}

void SceneRenderer::finishPreparing() {
    Impl& s = *impl_;
    if (s.uploading) {
        const std::string file = s.uploading->file;
        s.keepTexture(file, s.finishPreparing(file));
    }
    while (!s.awaitingSight.empty()) {
        const std::string file = s.awaitingSight.back().first;
        s.keepTexture(file, s.finishPreparing(file));
    }
    if (!s.decoder) return;
    for (const std::string& file : s.decoder->files()) s.keepTexture(file, s.finishPreparing(file));
}

void SceneRenderer::freeTexturesIdleFor(uint64_t draws) {
    Impl& s = *impl_;
    s.keepCachedInUse();
    evictIdle(s.imageTextures, s.frame, draws);
    evictIdle(s.textTextures, s.frame, draws);
    evictIdle(s.pictureTextures, s.frame, draws);
    s.compositor.freeIdle(s.frame, draws);
}

Uint32 SceneRenderer::Impl::screenFormat() const {
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) return SDL_GetWindowPixelFormat(window);
    return settings.surfaceFormat;
}

void SceneRenderer::Impl::drawWhole(const DisplayObject& stage, const Affine& contentToPixels, const SDL_Rect& shown) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &shown);
    drawObject(stage, contentToPixels, 1, &shown);
}

// The frame as drawWhole draws it, item by item: those the cache holds come
// as one copy of its texture.
void SceneRenderer::Impl::drawCached(const DisplayObject& stage, const Affine& contentToPixels,
                                     const ScreenLayout& layout, const SDL_Rect& shown, Uint32 format) {
    CacheScreen screen;
    SDL_GetRendererOutputSize(renderer, &screen.width, &screen.height);
    screen.format = format;
    screen.layout = {std::bit_cast<uint64_t>(layout.contentScale), std::bit_cast<uint64_t>(layout.originX),
                     std::bit_cast<uint64_t>(layout.originY)};
    screen.shown = shown;
    screen.imageSuffix = images.suffix();

    current->collect(
        stage, contentToPixels,
        [&](const DisplayObject& o, const Affine& toPixels, double alpha) { return coversScreen(o, toPixels, alpha, shown); },
        [&](const DisplayObject& o, const Affine& parentToPixels, double parentAlpha) {
            return opaqueBandBottom(o, parentToPixels, parentAlpha, shown);
        },
        shown);
    layers.setFrame(frame);
    layers.stats().keptMaskPasses = 0;
    const size_t cached = layers.prepare(screen, *current, *previous,
                                         [&](size_t from, size_t to, const SDL_Rect& clip) { drawItems(from, to, clip); });
    SDL_RenderSetClipRect(renderer, nullptr);
    if (cached > 0) {
        layers.copyToTarget();
    } else {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderSetClipRect(renderer, &shown);
    const size_t count = current->items().size();
    // What the cache holds above its leading items is left out here, but
    // for the part of an item split at its opaque band below the band; and
    // what lies beneath that item is drawn below the band only.
    const std::vector<size_t>& lifted = layers.lifted();
    const size_t split = layers.split();
    const SDL_Rect underBand{shown.x, layers.splitBottom(), shown.w, shown.y + shown.h - layers.splitBottom()};
    auto drawInOrder = [&](size_t from, size_t to) {
        if (split == LayerCache::kNone || from > split) return drawItems(from, to, shown);
        const size_t clippedTo = std::min(to, split + 1);
        SDL_RenderSetClipRect(renderer, &underBand);
        drawItems(from, clippedTo, underBand);
        SDL_RenderSetClipRect(renderer, &shown);
        drawItems(clippedTo, to, shown);
    };
    auto drawAllBut = [&](size_t from, size_t to) {
        auto next = std::lower_bound(lifted.begin(), lifted.end(), from);
        for (; next != lifted.end() && *next < to; ++next) {
            if (*next == split) continue;
            drawInOrder(from, *next);
            from = *next + 1;
        }
        drawInOrder(from, to);
    };
    size_t first = cached;
    if (settings.flushBeforeChangingPictures && glFlush) {
        const std::vector<DrawnItem>& items = current->items();
        size_t changing = cached;
        while (changing < count && !items[changing].object->changesEveryFrame) ++changing;
        if (changing < count) {
            drawAllBut(cached, changing);
            startDriverDrawing();
            first = changing;
            // Many of them (particles) go in two halves: the driver draws
            // the first while the second is set up.
            if (count - first >= kLeastChangingItemsInHalves) {
                const size_t middle = first + (count - first) / 2;
                drawAllBut(first, middle);
                startDriverDrawing();
                first = middle;
            }
        }
    }
    drawAllBut(first, count);
    dropUnusedPasses();
    layers.stats().drawnItems = count - cached - lifted.size() + (split != LayerCache::kNone);
    std::swap(current, previous);
}

// The row above which an item, spanning the area shown from its top, draws
// opaque all across it: an upright opaque band of a picture at full opacity,
// or of a masked group's first picture there when the mask's full
// rectangle takes in the band and nothing before that picture reaches it.
// Margins of a texel and a pixel keep filtering and rounding inside. Only
// textures already made count: no picture is read here.
int SceneRenderer::Impl::opaqueBandBottom(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha,
                                          const SDL_Rect& shown) {
    const int none = shown.y;
    if (parentAlpha * o.alpha != 1) return none;
    const Affine m = parentToPixels * o.localTransform();
    auto pictureBand = [&](const DisplayObject& p, const Affine& pm) -> double {
        if (p.type() != ObjectType::image || p.mask || p.tint.a != 1 || p.imagePath.empty()) return none;
        if (pm.b != 0 || pm.c != 0 || !(pm.a > 0) || !(pm.d > 0)) return none;
        const auto it = imageTextures.find(images.fileFor(p.imagePath));
        if (it == imageTextures.end() || !it->second.texture || it->second.opaqueTopRows <= 0) return none;
        const CachedTexture& t = it->second;
        const Bounds r = p.localRect();
        const Bounds box = transformedBounds(pm, r.xMin, r.yMin, r.xMax, r.yMax);
        if (box.xMin > shown.x - 1 || box.xMax < shown.x + shown.w + 1 || box.yMin > shown.y - 1) return none;
        const double texel = r.height() / t.height;
        return pm.apply({0, r.yMin + (t.opaqueTopRows - 1.5) * texel}).y - 1;
    };
    double bottom = none;
    if (!o.mask) {
        bottom = pictureBand(o, m);
    } else if (o.type() == ObjectType::group && !o.mask->image.empty() && settings.rectangleMasksAsClips &&
               !software) {
        // Inside a rectangle mask's full coverage the group is drawn as it
        // is, clipped, and so sets what it covers, opacity included; through
        // the mask's passes only its colours would be.
        const auto found = maskTextures.find(images.fileFor(o.mask->image));
        if (found == maskTextures.end() || SDL_RectEmpty(&found->second.rectangle)) return none;
        const Mask& mask = *o.mask;
        const Affine maskMatrix = maskToPixels(mask, m);
        if (!keepsBoxesUpright(maskMatrix)) return none;
        const SDL_Rect& rect = found->second.rectangle;
        const double texelX = mask.width / found->second.coverage.width, texelY = mask.height / found->second.coverage.height;
        const double left = -mask.width / 2, top = -mask.height / 2, margin = 2;
        const Bounds full = transformedBounds(maskMatrix, left + (rect.x + margin) * texelX, top + (rect.y + margin) * texelY,
                                              left + (rect.x + rect.w - margin) * texelX,
                                              top + (rect.y + rect.h - margin) * texelY);
        if (full.xMin > shown.x - 1 || full.xMax < shown.x + shown.w + 1 || full.yMin > shown.y - 1) return none;
        // The band ends above whatever is drawn into it before the first
        // child that gives one.
        double above = full.yMax - 1;
        for (const Obj& child : o.children()) {
            if (!child->isVisible || child->alpha <= 0) continue;
            if (child->type() == ObjectType::group) return none;
            const Affine cm = m * child->localTransform();
            const Bounds r = child->localRect();
            const Bounds box = transformedBounds(cm, r.xMin, r.yMin, r.xMax, r.yMax);
            if (box.yMin - 2 >= above) continue;
            const double band = child->alpha == 1 ? pictureBand(*child, cm) : none;
            if (band > shown.y) {
                bottom = std::min(above, band);
                break;
            }
            above = box.yMin - 2;
            if (above <= shown.y) return none;
        }
    }
    return bottom > shown.y ? static_cast<int>(std::floor(bottom)) : none;
}

void SceneRenderer::Impl::drawFromLastCover(const DisplayObject& stage, const Affine& contentToPixels,
                                            const SDL_Rect& shown) {
    captureList.collect(stage, contentToPixels, [&](const DisplayObject& o, const Affine& toPixels, double alpha) {
        return coversScreen(o, toPixels, alpha, shown);
    });
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &shown);
    DrawList* const frames = current;
    current = &captureList;
    drawItems(0, captureList.items().size(), shown);
    current = frames;
}

// An upright picture at full opacity whose every pixel is opaque, or an
// opaque fill, over the whole visible area, leaves nothing of what was there
// before. Its box is taken as drawQuad gives it to SDL, and must cover the
// area however the renderer rounds it: by pixel centres, or cut or rounded to
// whole pixels.
bool SceneRenderer::Impl::coversScreen(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect& shown) {
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
    const bool fill = o.type() == ObjectType::rect;
    if (shade(fill ? o.fill : Color{}, o.tint, alpha).a != 255) return false;
    const Bounds r = o.localRect();
    const double w = m.a * r.width(), h = m.d * r.height();
    const Vec2 centre = m.apply({(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2});
    const float x = static_cast<float>(centre.x - w / 2), y = static_cast<float>(centre.y - h / 2);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto covers = [](float start, float length, int from, int to) {
        return start <= from && start + length >= to && static_cast<int>(start) + static_cast<int>(length) >= to &&
               std::lround(start) + std::lround(length) >= to;
    };
    if (!covers(x, fw, shown.x, shown.x + shown.w) || !covers(y, fh, shown.y, shown.y + shown.h)) return false;
    if (fill) return true;
    // A picture still being decoded is not waited for here, nor one freed
    // while unseen made again: it may lie under something that covers it in
    // turn. Being looked at here is no drawing, which keeps a texture.
    const std::string& file = images.fileFor(o.imagePath);
    auto it = imageTextures.find(file);
    if (it == imageTextures.end()) {
        if (stillPreparing(file) || freedUnseen.contains(file)) return false;
        if (!imageTexture(o.imagePath)) return false;
        it = imageTextures.find(file);
    }
    return it != imageTextures.end() && it->second.texture && it->second.opaque;
}

void SceneRenderer::Impl::drawItems(size_t from, size_t to, const SDL_Rect& shown) {
    const std::vector<DrawnItem>& items = current->items();
    for (size_t i = from; i < to; ++i) {
        drawingItem = items[i].object->mask ? current->signaturesOf(i) : std::span<const DrawnSignature>{};
        drawObject(*items[i].object, items[i].parentToPixels, items[i].parentAlpha, &shown);
    }
    drawingItem = {};
}

void SceneRenderer::Impl::drawObject(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha,
                                     const SDL_Rect* clip) {
    if (!o.isVisible || o.alpha <= 0) return;
    const double alpha = parentAlpha * o.alpha;
    const Affine m = parentToPixels * o.localTransform();
    if (o.mask) drawMasked(o, m, alpha, clip);
    else drawBody(o, m, alpha, clip);
}

void SceneRenderer::Impl::drawBody(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect* clip) {
    // Every drawing of a leaf stays inside its local rectangle.
    if (o.type() != ObjectType::group && settings.skipUnseen && clip && !mayTouch(m, o.localRect(), *clip)) {
        // Shown but out of the picture: it may scroll in any frame, so its
        // texture stays as if drawn.
        if (o.type() == ObjectType::image) keepOrPrepareOffScreen(o, m, *clip);
        return;
    }
    switch (o.type()) {
        case ObjectType::group:
            drawGroup(o, m, alpha, clip);
            break;
        case ObjectType::image:
            if (const CachedTexture* t = imageTexture(o.imagePath)) {
                const SDL_Color color = tone(shade({}, o.tint, alpha));
                if (!o.changesEveryFrame || !composite(o.imagePath, m, o.localRect(), color, *t))
                    drawQuad(m, o.localRect(), color, t);
            }
            break;
        case ObjectType::rect:
            drawQuad(m, o.localRect(), tone(shade(o.fill, o.tint, alpha)), nullptr);
            break;
        case ObjectType::roundedRect:
            drawRoundedRect(m, o.localRect(), o.cornerRadius, tone(shade(o.fill, o.tint, alpha)));
            break;
        case ObjectType::circle:
            drawCircle(m, o.localRect(), tone(shade(o.fill, o.tint, alpha)));
            break;
        case ObjectType::text:
            drawText(o, m, alpha);
            break;
        case ObjectType::snapshot:
            if (o.picture)
                if (const CachedTexture* t = pictureTexture(*o.picture))
                    drawQuad(m, o.localRect(), tone(shade({}, o.tint, alpha)), t);
            break;
    }
}

void SceneRenderer::Impl::drawGroup(const DisplayObject& group, const Affine& toPixels, double alpha,
                                    const SDL_Rect* clip) {
    for (const Obj& child : group.children()) drawObject(*child, toPixels, alpha, clip);
}

// A masked object is drawn with the blend modes every SDL renderer has, the
// software one included, so the window and screenshots agree. With S the
// screen, P and A the object's premultiplied colour and opacity and m the
// mask's coverage:  S' = P m + S (1 - A m).  Four offscreen passes over the
// mask's box give the two factors:
//   coverage     m (0 outside the picture)        inverse   1 - m (1 outside)
//   colour       the object over black (P), times m
//   transmission the object in black over white (1 - A), times m, plus 1 - m
// and the screen is multiplied by the transmission and the colour added.
// A plain window that stays upright needs none of this: it is a clip box;
// nor does most of an upright picture of one full rectangle.
void SceneRenderer::Impl::drawMasked(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect* clip) {
    const Mask& mask = *o.mask;
    const Affine maskMatrix = maskToPixels(mask, m);
    SDL_Rect box = maskBox(mask, maskMatrix);
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) SDL_QueryTexture(target, nullptr, nullptr, &bounds.w, &bounds.h);
    else SDL_GetRendererOutputSize(renderer, &bounds.w, &bounds.h);
    if (clip && !SDL_IntersectRect(clip, &bounds, &bounds)) return;
    if (!SDL_IntersectRect(&box, &bounds, &box)) return;

    MaskTextures* pictures = mask.image.empty() ? nullptr : maskTexturesFor(mask.image);
    if (!mask.image.empty() && !pictures) return;  // an unreadable mask hides what it masks
    const bool passes = pictures || !keepsBoxesUpright(maskMatrix);
    if (pictures && settings.rectangleMasksAsClips && !software && !SDL_RectEmpty(&pictures->rectangle) &&
        keepsBoxesUpright(maskMatrix) && SDL_RenderTargetSupported(renderer)) {
        drawMaskedByRectangle(o, m, alpha, clip, box, *pictures, maskMatrix);
        return;
    }
    if (!passes || !targetsFor(box.w, box.h)) {
        // Upright plain window, or a renderer without offscreen targets: a clip box.
        SDL_RenderSetClipRect(renderer, &box);
        drawBody(o, m, alpha, &box);
        SDL_RenderSetClipRect(renderer, clip);
        return;
    }
    drawThroughMask(o, m, alpha, clip, box, pictures, maskMatrix);
}

// Where a rectangle mask's filtered coverage is certainly full, the object is
// drawn as it is, clipped; where it is certainly none, not at all. Only the
// pixels near the rectangle's edges, or the picture's, go through the passes.
// The margins are wider than any renderer's filtering and rounding reach:
// those pixels come out as the passes over the whole box give them.
void SceneRenderer::Impl::drawMaskedByRectangle(const DisplayObject& o, const Affine& m, double alpha,
                                                const SDL_Rect* clip, const SDL_Rect& box,
                                                const MaskTextures& pictures, const Affine& maskMatrix) {
    constexpr double kMarginTexels = 2, kMarginPixels = 1;
    const Mask& mask = *o.mask;
    const SDL_Rect& r = pictures.rectangle;
    const double texelX = mask.width / pictures.coverage.width, texelY = mask.height / pictures.coverage.height;
    const double left = -mask.width / 2, top = -mask.height / 2;
    auto rectangleInPixels = [&](double grow) {
        return transformedBounds(maskMatrix, left + (r.x - grow) * texelX, top + (r.y - grow) * texelY,
                                 left + (r.x + r.w + grow) * texelX, top + (r.y + r.h + grow) * texelY);
    };
    // The pixels whose centres lie inside a box.
    auto pixelsWithin = [](const Bounds& b) {
        const int x0 = static_cast<int>(std::ceil(b.xMin - 0.5)), y0 = static_cast<int>(std::ceil(b.yMin - 0.5));
        const int x1 = static_cast<int>(std::floor(b.xMax - 0.5)), y1 = static_cast<int>(std::floor(b.yMax - 0.5));
        return SDL_Rect{x0, y0, std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1)};
    };
    auto grown = [](Bounds b, double by) { return Bounds{b.xMin - by, b.yMin - by, b.xMax + by, b.yMax + by}; };
    const Bounds picture = transformedBounds(maskMatrix, left, top, -left, -top);
    SDL_Rect inner = pixelsWithin(grown(rectangleInPixels(-kMarginTexels), -kMarginPixels));
    const SDL_Rect insidePicture = pixelsWithin(grown(picture, -kMarginPixels));
    SDL_Rect outer = pixelsWithin(grown(rectangleInPixels(kMarginTexels), kMarginPixels));
    if (!SDL_IntersectRect(&outer, &box, &outer)) return;
    // Each drawing through the passes switches targets several times, which
    // a driver drawing on threads of its own (llvmpipe) pays for in waits: a
    // small inside is not worth four strips' passes instead of one.
    const bool worthStrips = SDL_IntersectRect(&inner, &insidePicture, &inner) &&
                             SDL_IntersectRect(&inner, &outer, &inner) &&
                             2 * static_cast<long>(inner.w) * inner.h >= static_cast<long>(outer.w) * outer.h;
    if (!worthStrips) {
        if (targetsFor(outer.w, outer.h)) drawThroughMask(o, m, alpha, clip, outer, &pictures, maskMatrix);
        return;
    }
    SDL_RenderSetClipRect(renderer, &inner);
    drawBody(o, m, alpha, &inner);
    SDL_RenderSetClipRect(renderer, clip);
    const int innerRight = inner.x + inner.w, innerBottom = inner.y + inner.h;
    const SDL_Rect strips[4] = {
        {outer.x, outer.y, outer.w, inner.y - outer.y},
        {outer.x, innerBottom, outer.w, outer.y + outer.h - innerBottom},
        {outer.x, inner.y, inner.x - outer.x, inner.h},
        {innerRight, inner.y, outer.x + outer.w - innerRight, inner.h},
    };
    for (const SDL_Rect& strip : strips)
        if (!SDL_RectEmpty(&strip) && targetsFor(strip.w, strip.h))
            drawThroughMask(o, m, alpha, clip, strip, &pictures, maskMatrix);
}

// The four passes over `box`, a part of the mask's box on the screen; the
// targets are ready for it.
void SceneRenderer::Impl::drawThroughMask(const DisplayObject& o, const Affine& m, double alpha,
                                          const SDL_Rect* clip, const SDL_Rect& box, const MaskTextures* pictures,
                                          const Affine& maskMatrix) {
    KeptPasses* kept = keptPassesFor(box);
    if (kept && kept->ready) {
        ++layers.stats().keptMaskPasses;
        return composite(kept->targets, box, clip);
    }
    MaskTargets* targets = kept ? &kept->targets : maskTargets[maskDepth].get();
    SDL_Texture* screen = SDL_GetRenderTarget(renderer);
    ++maskDepth;
    drawPasses(o, m, alpha, box, pictures, maskMatrix, *targets);
    --maskDepth;
    SDL_SetRenderTarget(renderer, screen);
    if (kept) {
        // Only the colour and the transmission are laid over the screen again.
        for (SDL_Texture** x : {&targets->coverage, &targets->inverse})
            if (*x) SDL_DestroyTexture(*x);
        targets->coverage = targets->inverse = nullptr;
        kept->ready = true;
    }
    composite(*targets, box, clip);
}

// Clears a pass's target to a grey and clips the drawing to its box.
void SceneRenderer::Impl::beginPass(SDL_Texture* target, Uint8 grey, const SDL_Rect& local) {
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, grey, grey, grey, 255);
    SDL_RenderFillRect(renderer, &local);
    SDL_RenderSetClipRect(renderer, &local);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::Impl::copyPass(SDL_Texture* from, SDL_BlendMode mode, const SDL_Rect& local) {
    SDL_SetTextureBlendMode(from, mode);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_RenderCopy(renderer, from, &local, &local);
}

void SceneRenderer::Impl::drawPasses(const DisplayObject& o, const Affine& m, double alpha, const SDL_Rect& box,
                                     const MaskTextures* pictures, const Affine& maskMatrix, MaskTargets& targets) {
    const Mask& mask = *o.mask;
    const Affine toTarget = Affine::translate(-box.x, -box.y) * m;
    const Affine maskToTarget = Affine::translate(-box.x, -box.y) * maskMatrix;
    const SDL_Rect local{0, 0, box.w, box.h};
    const Bounds maskRect{-mask.width / 2, -mask.height / 2, mask.width / 2, mask.height / 2};
    const bool wasSilhouette = silhouette;
    auto drawMaskPicture = [&](const CachedTexture* picture, bool inverse) {
        silhouette = false;
        const Uint8 grey = inverse ? 0 : 255;
        drawQuad(maskToTarget, maskRect, {grey, grey, grey, 255}, picture);
    };
    beginPass(targets.coverage, 0, local);
    drawMaskPicture(pictures ? &pictures->coverage : nullptr, false);
    const bool inverting = invertsByBlending();
    if (!inverting) {
        beginPass(targets.inverse, 255, local);
        drawMaskPicture(pictures ? &pictures->inverse : nullptr, !pictures);
    }
    beginPass(targets.colour, 0, local);
    silhouette = wasSilhouette;
    drawBody(o, toTarget, alpha, &local);
    SDL_SetRenderTarget(renderer, targets.colour);
    SDL_RenderSetClipRect(renderer, nullptr);
    copyPass(targets.coverage, SDL_BLENDMODE_MOD, local);

    beginPass(targets.transmission, 255, local);
    silhouette = true;
    drawBody(o, toTarget, alpha, &local);
    SDL_SetRenderTarget(renderer, targets.transmission);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (inverting) {
        // 1 - (1 - t) m, which is t m + (1 - m).
        invertTarget(local);
        copyPass(targets.coverage, SDL_BLENDMODE_MOD, local);
        invertTarget(local);
    } else {
        copyPass(targets.coverage, SDL_BLENDMODE_MOD, local);
        copyPass(targets.inverse, SDL_BLENDMODE_ADD, local);
    }
    silhouette = wasSilhouette;
}

void SceneRenderer::Impl::composite(const MaskTargets& targets, const SDL_Rect& box, const SDL_Rect* clip) {
    const SDL_Rect local{0, 0, box.w, box.h};
    auto copy = [&](SDL_Texture* from, SDL_BlendMode mode) {
        SDL_SetTextureBlendMode(from, mode);
        SDL_SetTextureColorMod(from, 255, 255, 255);
        SDL_SetTextureAlphaMod(from, 255);
        SDL_RenderCopy(renderer, from, &local, &box);
    };
    SDL_RenderSetClipRect(renderer, clip);
    copy(targets.transmission, SDL_BLENDMODE_MOD);
    // Inside an outer mask's transmission pass only the opacity counts.
    if (!silhouette) copy(targets.colour, SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SceneRenderer::Impl::MaskTargets* SceneRenderer::Impl::targetsFor(int width, int height) {
    if (!SDL_RenderTargetSupported(renderer)) return nullptr;
    while (maskTargets.size() <= maskDepth) maskTargets.push_back(std::make_unique<MaskTargets>());
    MaskTargets& t = *maskTargets[maskDepth];
    if (t.width < width || t.height < height) {
        // Grown in whole steps, so a mask whose box grows a little each
        // frame (sliding in) does not remake its targets every frame.
        auto stepped = [](int n) { return (n + kMaskTargetStep - 1) / kMaskTargetStep * kMaskTargetStep; };
        if (!makeTargets(t, std::max(stepped(width), t.width), std::max(stepped(height), t.height))) return nullptr;
    }
    return &t;
}

bool SceneRenderer::Impl::makeTargets(MaskTargets& t, int width, int height) {
    destroyTargets(t);
    for (SDL_Texture** x : {&t.coverage, &t.inverse, &t.colour, &t.transmission}) {
        if (x == &t.inverse && invertsByBlending()) continue;
        *x = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!*x) {
            destroyTargets(t);
            return false;
        }
        SDL_SetTextureScaleMode(*x, SDL_ScaleModeNearest);
    }
    t.width = width;
    t.height = height;
    return true;
}

// Only a masked item at the top of the list, drawn on its own, has its
// passes kept: its signatures say everything they depend on.
SceneRenderer::Impl::KeptPasses* SceneRenderer::Impl::keptPassesFor(const SDL_Rect& box) {
    if (!settings.keepMaskPasses || maskDepth != 0 || silhouette || drawingItem.empty()) return nullptr;
    const std::string& suffix = images.suffix();
    for (auto& k : keptPasses) {
        if (!SDL_RectEquals(&k->box, &box) || k->scale != scale || k->imageSuffix != suffix ||
            !std::equal(k->signatures.begin(), k->signatures.end(), drawingItem.begin(), drawingItem.end()))
            continue;
        if (k->lastFrame == frame) return nullptr;  // drawn already this frame: another part of the same box
        k->lastFrame = frame;
        if (!k->ready && !makeTargets(k->targets, box.w, box.h)) return nullptr;
        return k.get();
    }
    auto seen = std::make_unique<KeptPasses>();
    seen->box = box;
    seen->signatures.assign(drawingItem.begin(), drawingItem.end());
    seen->imageSuffix = suffix;
    seen->scale = scale;
    seen->lastFrame = frame;
    keptPasses.push_back(std::move(seen));
    return nullptr;
}

// Passes not drawn in this frame are of items that changed or went.
void SceneRenderer::Impl::dropUnusedPasses() {
    std::erase_if(keptPasses, [&](std::unique_ptr<KeptPasses>& k) {
        if (k->lastFrame == frame) return false;
        destroyTargets(k->targets);
        return true;
    });
}

SceneRenderer::Impl::MaskTextures* SceneRenderer::Impl::maskTexturesFor(const std::string& packPath) {
    const std::string& file = images.fileFor(packPath);
    if (file.empty()) return nullptr;
    auto it = maskTextures.find(file);
    MaskTextures* m = it != maskTextures.end() ? &it->second : nullptr;
    if (!m) {
        // A mask read ahead and not up yet is waited for; one not read ahead
        // is read a strip at a time, so its grey picture is never held whole
        // beside its textures.
        if (maskUploading && maskUploading->file == file) {
            m = &keepReadMask(file, maskUploading->upload);
            maskUploading.reset();
        } else if (auto ahead = maskCoverages.find(file); ahead != maskCoverages.end()) {
            MaskCoverageUpload upload(renderer, takeRead(ahead->second.get()), !invertsByBlending());
            maskCoverages.erase(ahead);
            m = &keepReadMask(file, upload);
        } else {
            std::string error;
            m = &maskTextures.emplace(file, loadMaskCoverage(renderer, file, !invertsByBlending(), error)).first->second;
            reportOnce("masks: ", error);
        }
    }
    return m->coverage.texture && (m->inverse.texture || invertsByBlending()) ? m : nullptr;
}

void SceneRenderer::Impl::uploadReadMasks(Uint64 start, double budgetMs) {
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    while (static_cast<double>(SDL_GetPerformanceCounter() - start) < budgetMs * ticksPerMs) {
        if (!maskUploading) {
            auto ready = std::find_if(maskCoverages.begin(), maskCoverages.end(), [](auto& read) {
                return read.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
            if (ready == maskCoverages.end()) return;
            maskUploading.emplace(ready->first, renderer, takeRead(ready->second.get()), !invertsByBlending());
            maskCoverages.erase(ready);
        }
        if (maskUploading->upload.uploadStrip()) {
            keepReadMask(maskUploading->file, maskUploading->upload);
            maskUploading.reset();
        }
    }
}

GreyCoveragePtr SceneRenderer::Impl::takeRead(ReadCoverage read) {
    reportOnce("masks: ", read.error);
    return std::move(read.coverage);
}

SceneRenderer::Impl::MaskTextures& SceneRenderer::Impl::keepReadMask(const std::string& file,
                                                                      MaskCoverageUpload& upload) {
    return maskTextures.emplace(file, upload.finish()).first->second;
}

bool SceneRenderer::Impl::invertsByBlending() {
    if (!invertsByBlendingKnown) {
        invertsByBlendingKnown = SDL_SetRenderDrawBlendMode(renderer, kInvertBlend) == 0;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    return *invertsByBlendingKnown;
}

void SceneRenderer::Impl::invertTarget(const SDL_Rect& area) {
    SDL_SetRenderDrawBlendMode(renderer, kInvertBlend);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderFillRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Whether the transform keeps right angles (no shear), so a quad can go
// through the renderer's rectangle copy, which every backend does fast.
bool keepsRightAngles(const Affine& m) {
    const double dot = m.a * m.c + m.b * m.d;
    const double lengths = std::hypot(m.a, m.b) * std::hypot(m.c, m.d);
    return lengths > 0 && std::abs(dot) <= 1e-9 * lengths;
}

SDL_Surface* SceneRenderer::Impl::directSurface() const {
    if (!software || !settings.compositeChangingPictures || SDL_GetRenderTarget(renderer)) return nullptr;
    // The compositor draws in the surface's own pixels: no viewport offset, no scaling.
    SDL_Rect viewport;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (viewport.x != 0 || viewport.y != 0 || scaleX != 1 || scaleY != 1) return nullptr;
    if (settings.surface) return settings.surface;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SceneRenderer::Impl::composite(const std::string& packPath, const Affine& m, const Bounds& r, SDL_Color color,
                                    const CachedTexture& texture) {
    if (texture.holdsVisibleOnly || texture.width <= 0 || texture.height <= 0) return false;
    SDL_Surface* surface = directSurface();
    if (!surface || !SurfaceCompositor::supports(surface->format->format)) return false;
    if (color.a == 0) return true;
    SDL_Rect clip{0, 0, surface->w, surface->h};
    if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &clip);
    // What SDL has queued lies under the picture.
    SDL_RenderFlush(renderer);
    const Affine texelToPixels = m * Affine::translate(r.xMin, r.yMin) *
                                 Affine::scale(r.width() / texture.width, r.height() / texture.height);
    return compositor.draw(surface, clip, images.fileFor(packPath), texelToPixels, color, frame);
}

void SceneRenderer::Impl::drawQuad(const Affine& m, const Bounds& whole, SDL_Color color,
                                   const CachedTexture* cached) {
    if (color.a == 0) return;
    // What is opaque and drawn at full opacity covers what lies under it.
    const bool atFullOpacity = settings.opaqueWithoutBlending && color.a == 255;
    if (!cached) {
        if (atFullOpacity) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        drawQuadGeometry(m, whole, color, nullptr);
        if (atFullOpacity) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Texture* texture = cached->texture;
    if (!texture || cached->visible.w <= 0 || cached->visible.h <= 0) return;
    const bool covers = atFullOpacity && cached->opaque && (!software || onlyMovesAndScales(m));
    SDL_SetTextureBlendMode(texture, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const Bounds r =
        cached->holdsVisibleOnly ? partOf(whole, cached->visible, cached->width, cached->height) : whole;
    drawQuadGeometry(m, r, color, texture, cached->atlasPlace.get());
}

void SceneRenderer::Impl::drawQuadGeometry(const Affine& m, const Bounds& r, SDL_Color color, SDL_Texture* texture,
                                           const SDL_Rect* source) {
    const bool asTriangles = texture && software && settings.turnWithTriangles && !keepsBoxesUpright(m);
    if (!asTriangles && keepsRightAngles(m)) {
        const double w = std::hypot(m.a, m.b) * r.width(), h = std::hypot(m.c, m.d) * r.height();
        const Vec2 centre = m.apply({(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2});
        const double angle = std::atan2(m.b, m.a) * 180 / M_PI;
        const SDL_FRect box{static_cast<float>(centre.x - w / 2), static_cast<float>(centre.y - h / 2),
                            static_cast<float>(w), static_cast<float>(h)};
        if (texture) {
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            // A mirrored transform turns the picture over: upside down, then turned by the angle.
            const SDL_RendererFlip flip = m.determinant() < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
            if (angle == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer, texture, source, &box);
            else SDL_RenderCopyExF(renderer, texture, source, &box, angle, nullptr, flip);
            return;
        }
        if (std::abs(std::remainder(angle, 180.0)) < 1e-9) {
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer, &box);
            return;
        }
    }
    auto corner = [&](double x, double y, float u, float v) {
        const Vec2 p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, color, {u, v}};
    };
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (source) {
        int w = 1, h = 1;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        u0 = static_cast<float>(source->x) / w, u1 = static_cast<float>(source->x + source->w) / w;
        v0 = static_cast<float>(source->y) / h, v1 = static_cast<float>(source->y + source->h) / h;
    }
    const SDL_Vertex quad[4] = {corner(r.xMin, r.yMin, u0, v0), corner(r.xMax, r.yMin, u1, v0),
                                corner(r.xMax, r.yMax, u1, v1), corner(r.xMin, r.yMax, u0, v1)};
    static const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, quad, 4, kQuadIndices, 6);
}

void SceneRenderer::Impl::fillFan(SDL_Color color) {
    const int outline = static_cast<int>(vertices.size()) - 1;
    indices.clear();
    for (int i = 1; i <= outline; ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i == outline ? 1 : i + 1);
    }
    for (SDL_Vertex& v : vertices) v.color = color;
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SceneRenderer::Impl::drawRoundedRect(const Affine& m, const Bounds& r, double radius, SDL_Color color) {
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) return drawQuad(m, r, color, nullptr);
    if (color.a == 0) return;
    const double pixelRadius = radius * std::sqrt(std::abs(m.determinant()));
    const int perCorner = segmentsFor(pixelRadius * M_PI / 2, 2, 64);
    auto vertex = [&](double x, double y) {
        const Vec2 p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, color, {0, 0}};
    };
    // Corner centres clockwise from the top right, each arc starting where the last ended.
    const Vec2 centres[4] = {{r.xMax - radius, r.yMin + radius},
                             {r.xMax - radius, r.yMax - radius},
                             {r.xMin + radius, r.yMax - radius},
                             {r.xMin + radius, r.yMin + radius}};
    vertices.clear();
    vertices.push_back(vertex((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2));
    for (int c = 0; c < 4; ++c) {
        const double start = -M_PI / 2 + c * M_PI / 2;
        for (int i = 0; i <= perCorner; ++i) {
            const double a = start + (M_PI / 2) * i / perCorner;
            vertices.push_back(vertex(centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)));
        }
    }
    fillFan(color);
}

void SceneRenderer::Impl::drawCircle(const Affine& m, const Bounds& r, SDL_Color color) {
    if (color.a == 0) return;
    const double radius = r.width() / 2;
    if (radius <= 0) return;
    const Vec2 centre{r.xMin + radius, r.yMin + radius};
    const double pixelRadius = radius * std::sqrt(std::abs(m.determinant()));
    const int segments = segmentsFor(2 * M_PI * pixelRadius, 16, 256);
    vertices.clear();
    auto vertex = [&](double x, double y) {
        const Vec2 p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, color, {0, 0}};
    };
    vertices.push_back(vertex(centre.x, centre.y));
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * M_PI * i / segments;
        vertices.push_back(vertex(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)));
    }
    fillFan(color);
}

// Texts are rendered at the pixel size they appear at and drawn into the box
// the text object reports; a wrapped text keeps its rendered proportions and
// stands inside its box by its alignment.
void SceneRenderer::Impl::drawText(const DisplayObject& o, const Affine& m, double alpha) {
    const std::string& text = o.text();
    if (text.empty()) return;
    const TextStyle& style = o.textStyle();
    const SDL_Color color = tone(shade(style.color, o.tint, alpha));
    if (color.a == 0) return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * scale)));
    const int wrapPixels = style.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(style.wrapWidth * scale))) : 0;
    const TextKeyView key{text, style.font, pixelSize, wrapPixels, static_cast<int>(style.align)};
    auto it = textTextures.find(key);
    if (it == textTextures.end()) {
        TTF_Font* font = fonts.font(style.font, pixelSize);
        if (!font) return;
        TTF_SetFontWrappedAlign(font, ttfWrappedAlign(style.align));
        CachedTexture rendered;
        if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, wrapPixels)) {
            rendered = textureFromSurface(renderer, s);
            SDL_FreeSurface(s);
        }
        it = textTextures.emplace(TextKey{text, style.font, key.pixelSize, key.wrapPixels, key.align}, rendered).first;
    }
    CachedTexture& t = it->second;
    t.lastUsedFrame = frame;
    if (!t.texture || t.height <= 0) return;
    Bounds box = o.localRect();
    if (style.wrapWidth > 0) {
        const double drawnWidth = std::min(box.width(), t.width * box.height() / t.height);
        const double spare = box.width() - drawnWidth;
        if (style.align == TextAlign::center) box.xMin += spare / 2;
        else if (style.align == TextAlign::right) box.xMin += spare;
        box.xMax = box.xMin + drawnWidth;
    }
    drawQuad(m, box, color, &t);
}

const CachedTexture* SceneRenderer::Impl::imageTexture(const std::string& packPath) {
    const std::string& file = images.fileFor(packPath);
    if (file.empty()) return nullptr;
    auto it = imageTextures.find(file);
    if (it == imageTextures.end()) {
        // A picture being decoded ahead is waited for: a frame never goes without it.
        const Uint64 start = SDL_GetPerformanceCounter();
        const bool prepared = stillPreparing(file);
        const CachedTexture texture =
            prepared ? finishPreparing(file) : uploadImage(decodePicture(file, imageUpload()));
        it = imageTextures.emplace(file, texture).first;
        freedUnseen.erase(file);
        forgetPending(file);
        (prepared ? pictureWork.waitMs : pictureWork.loadMs) += msSince(start);
        ++(prepared ? pictureWork.waitedPictures : pictureWork.loadedPictures);
    }
    it->second.lastUsedFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

void SceneRenderer::Impl::prepareImage(const std::string& packPath) {
    const std::string& file = images.fileFor(packPath);
    if (file.empty()) return;
    setAside.erase(file);
    if (const auto it = imageTextures.find(file); it != imageTextures.end()) {
        it->second.lastUsedFrame = frame;
        return;
    }
    if (stillPreparing(file)) return;
    if (!decoder) decoder = std::make_unique<DecodePool>(DecodePool::defaultWorkers(), imageUpload());
    // The pack's files stay as they are: a worker reads them, so making an
    // object costs the game's thread no file read.
    requestedFrame[file] = frame;
    if (!isDocumentsPicturePath(packPath)) {
        decoder->requestUnread(file);
        return;
    }
    // A documents picture may be replaced or removed: read now, decoded
    // later, it is needed no more once its object is made.
    std::string bytes;
    if (!readPictureFile(file, bytes)) {
        keepTexture(file, uploadImage(decodePicture(file, imageUpload())));  // reports it
        return;
    }
    decoder->request(file, std::move(bytes));
}

void SceneRenderer::Impl::uploadDecoded(double budgetMs) {
    if (!decoder) return;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    std::vector<std::pair<std::string, DecodedPicture>> sighted = std::move(awaitingSight);
    awaitingSight.clear();
    do {
        if (!uploading) {
            auto decoded = nextDecoded(sighted);
            if (!decoded) break;
            if (fitsAtlas(decoded->second)) {  // small: at once
                keepTexture(decoded->first, uploadImage(decoded->second));
                continue;
            }
            uploading.emplace(Uploading{std::move(decoded->first), std::move(decoded->second), {}, 0});
            reportOnce("textures: ", uploading->picture.error);
            uploading->texture = blankTextureFor(renderer, uploading->picture);
        }
        const SDL_Surface* held = uploading->picture.held.get();
        if (held && uploading->texture.texture && uploading->rows < held->h) {
            const int strip = std::max(1, kUploadStripBytes / held->pitch);
            uploadRows(uploading->texture, uploading->picture, uploading->rows, strip);
            uploading->rows += strip;
            continue;
        }
        const std::string file = std::move(uploading->file);
        const CachedTexture texture = uploading->texture;
        uploading.reset();
        keepTexture(file, texture);
    } while (static_cast<double>(SDL_GetPerformanceCounter() - start) < budgetMs * ticksPerMs);
    // What the budget left is looked at again after the next drawing.
    for (auto& waiting : sighted) awaitingSight.push_back(std::move(waiting));
}

std::optional<std::pair<std::string, DecodedPicture>> SceneRenderer::Impl::nextDecoded(
    std::vector<std::pair<std::string, DecodedPicture>>& sighted) {
    while (true) {
        std::optional<std::pair<std::string, DecodedPicture>> decoded;
        if (!sighted.empty()) {
            decoded = std::move(sighted.back());
            sighted.pop_back();
        } else {
            decoded = decoder->takeFinished();
            if (!decoded) return std::nullopt;
            const auto asked = requestedFrame.find(decoded->first);
            if (asked != requestedFrame.end() && asked->second == frame) {
                awaitingSight.push_back(std::move(*decoded));
                continue;
            }
        }
        if (seenOnlyFarOut(decoded->first)) {
            // Made ready again as it comes within a screen of the screen.
            forgetPending(decoded->first);
            freedUnseen.insert(decoded->first);
            continue;
        }
        return decoded;
    }
}

CachedTexture SceneRenderer::Impl::finishPreparing(const std::string& file) {
    if (uploading && uploading->file == file) {
        if (const SDL_Surface* held = uploading->picture.held.get())
            uploadRows(uploading->texture, uploading->picture, uploading->rows, held->h - uploading->rows);
        const CachedTexture texture = uploading->texture;
        uploading.reset();
        return texture;
    }
    for (auto it = awaitingSight.begin(); it != awaitingSight.end(); ++it)
        if (it->first == file) {
            const DecodedPicture picture = std::move(it->second);
            awaitingSight.erase(it);
            return uploadImage(picture);
        }
    return uploadImage(decoder->take(file));
}

CachedTexture SceneRenderer::Impl::uploadImage(const DecodedPicture& picture) {
    reportOnce("textures: ", picture.error);
    if (fitsAtlas(picture))
        if (auto place = atlas.add(*picture.held)) {
            CachedTexture out = textureOf(picture, atlas.texture());
            out.atlasPlace = std::move(place);
            return out;
        }
    return tb::uploadDecoded(renderer, picture);
}

void SceneRenderer::Impl::keepTexture(const std::string& file, CachedTexture texture) {
    texture.lastUsedFrame = frame;
    freedUnseen.erase(file);
    forgetPending(file);
    if (!imageTextures.emplace(file, texture).second) destroyTexture(texture);
}

const CachedTexture* SceneRenderer::Impl::pictureTexture(const Picture& picture) {
    // A capture of this renderer is drawn from its own texture; any other
    // picture goes up from its pixels.
    if (const auto* held = dynamic_cast<const HeldCapture*>(picture.held.get()); held && held->owner.lock() == self)
        return held->texture.texture ? &held->texture : nullptr;
    const uint64_t key = pictureKey(picture);
    auto it = pictureTextures.find(key);
    if (it == pictureTextures.end()) it = pictureTextures.emplace(key, textureFromPicture(renderer, picture)).first;
    it->second.lastUsedFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

}  // namespace tb
