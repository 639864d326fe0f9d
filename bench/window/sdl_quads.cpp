// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/window/sdl_quads.h"

#include <cmath>

#include <SDL_image.h>

namespace tb::bench {

// Draws a flattened quad list in list order through an SDL renderer, so later quads cover earlier
// ones. Pictures become textures on first use and stay cached by source index until this object
// goes, so an index must mean the same source from one frame to the next. The renderer is borrowed
// and has to outlive the textures destroyed here.
SdlQuads::~SdlQuads() {
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SdlQuads::texture(const QuadList& list, int source) {
    if (static_cast<size_t>(source) >= made_.size()) {
        made_.resize(list.sources.size(), false);
        textures_.resize(list.sources.size(), nullptr);
    }
    if (!made_[source]) {
        // Set before the attempt, so a source that fails to load stays null and is not tried again
        // every frame.
        made_[source] = true;
        const QuadSource& s = list.sources[source];
        SDL_Texture* t = nullptr;
        if (!s.file.empty()) {
            t = IMG_LoadTexture(renderer_, s.file.c_str());
        } else if (s.text) {
            t = SDL_CreateTextureFromSurface(renderer_, s.text);
        } else if (s.picture) {
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s.picture->width,
                                  s.picture->height);
            if (t) SDL_UpdateTexture(t, nullptr, s.picture->rgba.data(), s.picture->width * 4);
        }
        // Blended and linearly filtered, as the game's renderer makes its textures.
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        textures_[source] = t;
    }
    return textures_[source];
}

void SdlQuads::draw(const QuadList& list) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // No quad asks for clip -1, so the first one sets its rectangle; a list with quads therefore
    // needs at least clips[0].
    int clip = -1;
    for (const Quad& q : list.quads) {
        const int want = q.clip < 0 ? 0 : q.clip;
        if (want != clip) {
            SDL_RenderSetClipRect(renderer_, &list.clips[want]);
            clip = want;
        }
        const SDL_FRect box{q.centreX - q.width / 2, q.centreY - q.height / 2, q.width, q.height};
        if (q.source < 0) {
            // A half turn leaves a centred rectangle unchanged: 180 gives remainder 0 and takes
            // the plain fill, while 90 stays 90 and goes to the triangles.
            if (std::abs(std::remainder(q.angle, 180.0)) < 1e-9) {
                SDL_SetRenderDrawColor(renderer_, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRectF(renderer_, &box);
                continue;
            }
            // A turned filled rectangle: two triangles.
            const double r = q.angle * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
            auto corner = [&](double x, double y) {
                return SDL_Vertex{{static_cast<float>(q.centreX + x * cs - y * sn),
                                   static_cast<float>(q.centreY + x * sn + y * cs)},
                                  q.color,
                                  {0, 0}};
            };
            const double hw = q.width / 2, hh = q.height / 2;
            const SDL_Vertex v[4] = {corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh)};
            static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
            continue;
        }
        SDL_Texture* t = texture(list, q.source);
        if (!t) continue;
        // Tint and alpha stay on the texture, which several quads may share, so both are set
        // before each copy.
        SDL_SetTextureColorMod(t, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(t, q.color.a);
        // The null centre turns the picture about the middle of its box.
        SDL_RenderCopyExF(renderer_, t, nullptr, &box, q.angle, nullptr,
                          q.flipVertical ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace tb::bench
