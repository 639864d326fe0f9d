// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws a quad list straight through an SDL renderer: one SDL_RenderCopyExF
// per picture, textures loaded from the same files with SDL_image.
#include <vector>

#include <SDL.h>

#include "bench/window/quad_list.h"

namespace tb::bench {

class SdlQuads {
public:
    explicit SdlQuads(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlQuads();
    SdlQuads(const SdlQuads&) = delete;
    SdlQuads& operator=(const SdlQuads&) = delete;

    // Clears to black and draws the list (textures of new sources are made first).
    void draw(const QuadList& list);

private:
    SDL_Texture* texture(const QuadList& list, int source);
    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;  // by source; null: not made yet or failed
    std::vector<bool> made_;
};

}  // namespace tb::bench
