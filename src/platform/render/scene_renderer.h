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

struct RenderSettings {
    // Keeps the drawing of the unchanged bottom of the frame in a texture
    // and draws only what lies above it; the picture is the same either way.
    bool cacheLowerLayers = true;
    // The pixel format of the surface a software renderer made with
    // SDL_CreateSoftwareRenderer draws on; SDL cannot tell it, and without it
    // nothing is cached there. A window's format is asked of SDL.
    Uint32 surfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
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
    // Decodes and uploads a picture now, so no frame waits for it; it counts
    // as drawn this frame for the freeing of idle textures.
    void prepareImage(const std::string& packPath);
    // Frees the textures not drawn in the last `draws` drawings.
    void freeTexturesIdleFor(uint64_t draws);

    const LayerCacheStats& cacheStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draws the stage with SDL's software renderer into a new picture at the
// layout's pixel size.
std::shared_ptr<Picture> renderToPicture(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                         FontLibrary& fonts, const Diagnostics& diagnostics);

// Writes a picture as a PNG file; false on failure.
bool savePng(const Picture& picture, const std::string& file);

}  // namespace tb
