/*
 * Saves the renderer's draw state, submits one heavy batch and then six one-pixel ones into a
 * scratch texture, and puts the state back, also when the scratch texture cannot become the
 * target.
 */
#include "platform/render/driver_scenes.h"

namespace tb {

namespace {

// Batches llvmpipe is likely to hold after the bursts the renderer makes; a
// batch asked for while all are busy is a new one, kept for good.
constexpr int kBatches = 6;
constexpr int kSide = 256;
constexpr int kLongFills = 24;

}  // namespace

void handBackDriverBatches(SDL_Renderer* renderer, void (*flush)()) {
    SDL_Texture* const was = SDL_GetRenderTarget(renderer);
    SDL_Texture* scratch =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kSide, kSide);
    if (!scratch) return;
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    // The rectangle alone cannot tell an empty clip from no clip.
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    if (SDL_SetRenderTarget(renderer, scratch) == 0) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 40, 40, 40, 100);
        // 24 blended fills of 256 x 256 come to about 1.57 million pixels; blending keeps earlier
        // fills from being skipped as hidden.
        for (int i = 0; i < kLongFills; ++i) SDL_RenderFillRect(renderer, nullptr);
        SDL_RenderFlush(renderer);
        flush();
        const SDL_Rect pixel{0, 0, 1, 1};
        for (int i = 0; i < kBatches; ++i) {
            SDL_RenderFillRect(renderer, &pixel);
            // Empties SDL's own queue first, or `flush` would miss this fill; flushing every pass
            // keeps the fills from sharing a batch.
            SDL_RenderFlush(renderer);
            flush();
        }
    }
    // The target comes first, since the clip applies to the current one.
    SDL_SetRenderTarget(renderer, was);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer, mode);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_DestroyTexture(scratch);
}

}  // namespace tb
