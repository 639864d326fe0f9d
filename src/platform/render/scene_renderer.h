// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws the display tree onto an SDL renderer: pictures, shapes, texts and
// snapshots with full affine transforms (SDL_RenderGeometry), alpha and tint,
// and clip windows. Used by the window and, on a software renderer, for
// screenshots and still pictures.
#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/display.h"
#include "platform/images.h"
#include "platform/render/font_library.h"
#include "platform/render/layer_cache.h"
#include "platform/screen.h"

namespace tb {

// The work the renderer leaves out. None of it changes the picture, so
// switching it off serves comparisons and measurements.
struct RenderSettings {
    // Objects wholly outside the screen or their clip are not drawn.
    bool skipUnseen = true;
    // Pictures are uploaded and drawn over their visible (not fully
    // transparent) box only; not on SDL's software renderer, which rounds
    // its copies to whole pixels, so a smaller box would shift the picture.
    bool visibleBoxesOnly = true;
    // Opaque pictures and fills at full opacity are copied without blending.
    bool opaqueWithoutBlending = true;
    // Keeps the drawing of the unchanged bottom of the frame in a texture
    // and draws only what lies above it.
    bool cacheLowerLayers = true;
    // Items above the first change that stay the same and clear of the
    // changing items below them are drawn into that texture too (the tray
    // and the bar above a scene's moving stickers).
    bool liftClearItems = true;
    // A change among the items the cache holds redraws its texture only
    // where the items from the change up lay, not the whole screen: a tapped
    // sticker costs its own box, not a frame drawn twice. Not on SDL's
    // software renderer, whose clipped scaled copies sample differently.
    bool repairCacheAroundChanges = true;
    // A mask picture that is one upright rectangle of full coverage shows
    // its inside as a clip box does; only the strips along its edges, where
    // filtering blends coverage, are drawn through the mask's passes. Not on
    // SDL's software renderer: its clipped scaled copies sample the strips
    // differently, and its whole-number blending rounds the one blend apart
    // from the passes' three.
    bool rectangleMasksAsClips = true;
    // Small pictures from files share one texture, on the renderers that
    // batch draws (not SDL's software one), so that a run of them goes to
    // the graphics driver as one draw. Texture coordinates in a larger
    // texture round a little differently: now and then an edge texel is
    // sampled a level apart.
    bool shareSmallPictures = true;
    // A masked object drawn through the mask's passes exactly as in the
    // last two frames is not drawn again: the passes' results depend on
    // nothing but the object and its mask, so they are kept in textures of
    // their own and only laid over the screen again.
    bool keepMaskPasses = true;
    // On SDL's software renderer, turned pictures are drawn as two textured
    // triangles in one pass instead of SDL's turned copy, which scales, turns
    // and blends each through scratch surfaces: a frame of 600 turned
    // particles takes about a third less time, but triangles sample the
    // nearest texel where the turned copy blends four, so the edges and fine
    // lines of a turned picture come out a little different: off by default.
    bool turnWithTriangles = false;
    // On SDL's software renderer, pictures marked as changing every frame
    // (DisplayObject::changesEveryFrame: particles) are scaled, turned and
    // blended in one bilinear pass straight onto the pixels of the surface it
    // draws on, rather than through SDL's turned copy and its two scratch
    // surfaces: much faster, and a little different at their edges. Only
    // where that surface is reachable: a window's, or `surface`; drawing
    // into a target texture uses SDL's copy.
    bool compositeChangingPictures = true;
    // On OpenGL, the frame's drawing below its first picture that changes
    // every frame (particles) is handed to the driver on its own, so that a
    // driver drawing on threads of its own (llvmpipe) fills those pixels
    // while the many pictures above are still being set up; hundreds of
    // them go in two halves. Off unless the driver's measures choose it.
    bool flushBeforeChangingPictures = false;
    // The surface a software renderer made with SDL_CreateSoftwareRenderer
    // draws on; a window's is asked of SDL.
    SDL_Surface* surface = nullptr;
    // The pixel format of the surface a software renderer made with
    // SDL_CreateSoftwareRenderer draws on; SDL cannot tell it, and without it
    // nothing is cached there. A window's format is asked of SDL.
    Uint32 surfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
    // A window's frame that would draw what it shows already is neither
    // drawn nor presented (SceneRenderer::showsLastFrame).
    bool skipUnchangedFrames = true;
    // A window frame drawn over the last one it presented redraws only the
    // areas where the two differ, the rest of the screen kept as it was.
    // Only where the window's back buffer keeps what was drawn into it over
    // a present (the driver's measures choose it); with the layer cache.
    bool redrawChangedAreas = false;
    // Those areas are the changed items' boxes exactly, in bands of
    // rectangles, rather than the box round each cluster of them: fewer
    // pixels filled for a few more draws.
    bool exactChangedAreas = false;
    // How long a drawing spends at most on uploading pictures prepared ahead
    // (one strip of rows at least, when any is decoded).
    double uploadBudgetMs = 3;

    // Every saving off: the plain drawing.
    static RenderSettings plain() {
        RenderSettings s;
        s.skipUnseen = s.visibleBoxesOnly = s.opaqueWithoutBlending = s.cacheLowerLayers = s.liftClearItems = false;
        s.repairCacheAroundChanges = false;
        s.rectangleMasksAsClips = s.compositeChangingPictures = false;
        s.keepMaskPasses = s.shareSmallPictures = s.flushBeforeChangingPictures = false;
        s.skipUnchangedFrames = false;
        return s;
    }
};

// Where the last drawing spent its time on pictures, for measuring.
struct PictureWork {
    double uploadMs = 0;      // uploading pictures decoded ahead
    double waitMs = 0;        // finishing pictures the drawing showed before they were ready
    int waitedPictures = 0;   // how many it finished so
    double loadMs = 0;        // reading and decoding pictures never prepared
    int loadedPictures = 0;
};

// What the savings a driver's measures switch on did, over the renderer's
// life: a test tells from it that each ran where chosen and not elsewhere.
struct RenderWork {
    uint64_t framesFromCache = 0;  // frames started from the layer cache's copy
    uint64_t driverHandOvers = 0;  // parts of a frame handed to the driver ahead of the rest
    uint64_t framesByAreas = 0;    // frames that redrew only where they changed
    uint64_t framesByExactAreas = 0;  // those of them whose areas were the changed boxes' exact union
};

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, ImageFiles& images, FontLibrary& fonts, const Diagnostics& diagnostics,
                  const RenderSettings& settings = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears to black and draws the stage with the layout's scale and origin.
    // Drawing onto a target texture (a capture) never uses the cache.
    void draw(const DisplayObject& stage, const ScreenLayout& layout);
    // Whether drawing the stage onto the screen now would draw the frame
    // last drawn there again: the same items with the same signatures under
    // the same layout. Such a frame need be neither drawn nor presented.
    // Always false with RenderSettings::skipUnchangedFrames off.
    bool showsLastFrame(const DisplayObject& stage, const ScreenLayout& layout);
    // What the screen shows is no longer known to be the last drawing (the
    // window was exposed or its buffers lost): the next frame is drawn.
    void forgetShownFrame();
    // For a frame that is not drawn: pictures decoded ahead go up within
    // the upload budget, as at the start of a drawing, so the next change
    // does not find them all waiting.
    void uploadAhead();
    // Draws the stage into a texture of its own and gives it as a picture
    // whose pixels stay there: drawn again as a snapshot it is that texture,
    // and its pixels are read back only if asked for. Null where the
    // renderer cannot draw into textures. The texture goes with the picture;
    // a picture that outlives this renderer has its pixels read back first.
    std::shared_ptr<Picture> capture(const DisplayObject& stage, const ScreenLayout& layout);
    // Decodes and uploads a picture now, so no frame waits for it; it counts
    // as drawn this frame for the freeing of idle textures. Each call stands
    // for one image object showing the picture, until releaseImage.
    void prepareImage(const std::string& packPath);
    // Decodes and uploads a picture ahead of the objects that will show it,
    // standing for none of them: it is freed as theirs is, once they are
    // gone, or after the idle time if none is made.
    void prepareAhead(const std::string& packPath);
    // An image object showing this picture, counted as prepareImage counts
    // it, whose picture is left until it is about to be shown
    // (prepareShown) or first drawn.
    void noteImage(const std::string& packPath);
    // Starts reading a mask's picture into its coverage on a thread of its
    // own, so the first drawing through the mask does not (a wide mask takes
    // over 10 ms); that drawing waits for it if it is not done. Where the
    // build has no threads it is left to that drawing, a strip at a time.
    void prepareMask(const std::string& packPath);
    // No mask of this picture is left: its coverage is freed at the end of
    // the next drawing that does not draw through it (read again, in the
    // drawing, if a mask of it does come back unprepared).
    void releaseMask(const std::string& packPath);
    // One image object prepared for this picture is gone. When none is left
    // at the end of the next drawing that did not show it, its texture is
    // freed at once rather than after the idle time.
    void releaseImage(const std::string& packPath);
    // The pictures of an object and of what it holds, but for what is
    // hidden or fully transparent beneath it, are prepared again where their
    // textures were freed while unseen: it is about to be shown.
    void prepareShown(const DisplayObject& object);
    // The pictures of an object and of what it holds are freed at the end of
    // the first drawing that leaves them out, as if freed while unseen:
    // prepareShown makes them ready again, and before they go, keeps them.
    void setAside(const DisplayObject& object);
    // Uploads every picture prepared so far, waiting for those still being
    // decoded: for a moment when nothing is on screen yet.
    void finishPreparing();
    // Whether a picture is being prepared: asked for, and neither its
    // texture made nor let go yet.
    bool preparing(const std::string& packPath) const;
    // Frees the textures not drawn in the last `draws` drawings.
    void freeTexturesIdleFor(uint64_t draws);

    const LayerCacheStats& cacheStats() const;
    const PictureWork& pictureWork() const;
    const RenderWork& work() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draws the stage with SDL's software renderer into a new picture at the
// layout's pixel size.
std::shared_ptr<Picture> renderToPicture(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                         FontLibrary& fonts, const Diagnostics& diagnostics,
                                         const RenderSettings& settings = {});

// Writes a picture as a PNG file; false on failure.
bool savePng(const Picture& picture, const std::string& file);

}  // namespace tb
