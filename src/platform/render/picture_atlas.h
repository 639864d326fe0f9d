// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Small pictures sharing one texture.
//
// OpenGL draws pictures of one texture one after another in a single draw;
// a frame of many particles of a few kinds would otherwise change textures
// at nearly every one, and llvmpipe spends more on each change than on
// drawing a small picture. Each picture has a cell of its own, with a
// border repeating its edge texels, so that linear filtering at its edges
// reads what clamping to the edge of a texture of its own would.
#include <memory>
#include <vector>

#include <SDL.h>

namespace tb {

class PictureAtlas {
public:
    static constexpr int kSize = 1024, kCell = 128;
    // The largest picture a cell takes, within its border.
    static constexpr int kLargest = kCell - 2;

    explicit PictureAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PictureAtlas();
    PictureAtlas(const PictureAtlas&) = delete;
    PictureAtlas& operator=(const PictureAtlas&) = delete;

    // Puts an RGBA32 picture of at most kLargest texels each way in a free
    // cell. Gives where its texels lie in the texture, and keeps the cell
    // until the last copy of it goes; null when no cell is free.
    std::shared_ptr<const SDL_Rect> add(const SDL_Surface& rgba);
    SDL_Texture* texture() const { return texture_; }
    // Cells in use, for tests.
    int cellsInUse() const;

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    bool failed_ = false;
    // Shared with the places given out, which hand their cell back.
    std::shared_ptr<std::vector<int>> freeCells_;
    std::vector<uint8_t> bordered_;  // reused for each upload
};

}  // namespace tb
