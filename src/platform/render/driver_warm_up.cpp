#include "platform/render/driver_warm_up.h"

#include <vector>

namespace tb {

namespace {

// One kind of texture the renderer draws from, with the blend modes it draws it in.
struct Source {
    SDL_Texture* texture;
    std::vector<SDL_BlendMode> modes;
};

SDL_Texture* makeTexture(SDL_Renderer* renderer, Uint32 format, int access, int side, SDL_ScaleMode scaling) {
    SDL_Texture* t = SDL_CreateTexture(renderer, format, access, side, side);
    if (t) SDL_SetTextureScaleMode(t, scaling);
    return t;
}

// A pixel as two textured triangles with colours of their own, as shapes and turned pictures go.
void drawTriangles(SDL_Renderer* renderer, SDL_Texture* texture) {
    const SDL_Color c{255, 255, 255, 128};
    const SDL_Vertex corners[4] = {{{0, 0}, c, {0, 0}}, {{1, 0}, c, {1, 0}}, {{1, 1}, c, {1, 1}}, {{0, 1}, c, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6);
}

}  // namespace

void warmUpDriver(SDL_Renderer* renderer, Uint32 screenFormat, SDL_BlendMode invertBlend) {
    SDL_Texture* const current = SDL_GetRenderTarget(renderer);
    const bool targets = SDL_RenderTargetSupported(renderer);
    // Pictures and texts: mostly of sizes that are no power of two, the shared texture of one that is.
    SDL_Texture* picture = makeTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 3, SDL_ScaleModeLinear);
    SDL_Texture* square = makeTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, SDL_ScaleModeLinear);
    // Still pictures of the screen, the passes of masks, the cache of the screen.
    SDL_Texture* still = nullptr;
    SDL_Texture* pass = nullptr;
    SDL_Texture* cache = nullptr;
    if (targets) {
        still = makeTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 3, SDL_ScaleModeLinear);
        pass = makeTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 3, SDL_ScaleModeNearest);
        if (screenFormat != SDL_PIXELFORMAT_UNKNOWN)
            cache = makeTexture(renderer, screenFormat, SDL_TEXTUREACCESS_TARGET, 3, SDL_ScaleModeNearest);
    }
    const std::vector<SDL_BlendMode> copied{SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND};
    const std::vector<Source> sources{{picture, copied},
                                      {square, copied},
                                      {still, copied},
                                      {pass, {SDL_BLENDMODE_MOD, SDL_BLENDMODE_ADD}},
                                      {cache, {SDL_BLENDMODE_NONE}}};
    std::vector<SDL_BlendMode> fills{SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND};
    if (invertBlend != SDL_BLENDMODE_INVALID) fills.push_back(invertBlend);

    const SDL_Rect pixel{0, 0, 1, 1};
    for (SDL_Texture* target : {current, still, pass, cache}) {
        if (target != current && (!target || SDL_SetRenderTarget(renderer, target) != 0)) continue;
        // Drawing is clipped nearly everywhere.
        SDL_RenderSetClipRect(renderer, &pixel);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 128);
        for (SDL_BlendMode mode : fills) {
            SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_RenderFillRect(renderer, &pixel);
            drawTriangles(renderer, nullptr);
        }
        for (const Source& source : sources) {
            // A texture is never drawn from while drawn into.
            if (!source.texture || source.texture == target) continue;
            for (SDL_BlendMode mode : source.modes) {
                SDL_SetTextureBlendMode(source.texture, mode);
                SDL_RenderCopy(renderer, source.texture, &pixel, &pixel);
                drawTriangles(renderer, source.texture);
            }
        }
        SDL_RenderFlush(renderer);
    }
    SDL_SetRenderTarget(renderer, current);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderFlush(renderer);
    for (SDL_Texture* t : {picture, square, still, pass, cache})
        if (t) SDL_DestroyTexture(t);
}

}  // namespace tb
