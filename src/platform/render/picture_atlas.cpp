// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/picture_atlas.h"

#include <algorithm>
#include <cstring>

namespace tb {

namespace {
// Hands out the 64 cells of one shared texture through a list of free cell numbers. The first
// acceptable picture creates texture and list; each one added takes the number at the list's end
// and is uploaded with its border from a scratch buffer. The returned rectangle's deleter puts the
// number back.
constexpr int kCellsPerRow = PictureAtlas::kSize / PictureAtlas::kCell;
constexpr int kCells = kCellsPerRow * kCellsPerRow;
}  // namespace

PictureAtlas::~PictureAtlas() {
    if (texture_) SDL_DestroyTexture(texture_);
}

int PictureAtlas::cellsInUse() const { return freeCells_ ? kCells - static_cast<int>(freeCells_->size()) : 0; }

std::shared_ptr<const SDL_Rect> PictureAtlas::add(const SDL_Surface& rgba) {
    const int w = rgba.w, h = rgba.h;
    if (w <= 0 || h <= 0 || w > kLargest || h > kLargest || rgba.format->format != SDL_PIXELFORMAT_RGBA32)
        return nullptr;
    if (!texture_ && !failed_) {
        // The format SDL_CreateTextureFromSurface picks for an RGBA32 surface, as for pictures of their own.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
        // A failed creation is remembered, so later calls give null without trying again.
        failed_ = !texture_;
        if (texture_) {
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
            freeCells_ = std::make_shared<std::vector<int>>();
            for (int c = kCells - 1; c >= 0; --c) freeCells_->push_back(c);
        }
    }
    if (!texture_ || freeCells_->empty()) return nullptr;
    const int cell = freeCells_->back();
    // Cell 10 is column 2 of row 1: its corner lies at (256, 128).
    const int x = cell % kCellsPerRow * kCell, y = cell / kCellsPerRow * kCell;

    // The picture with each edge row and column once more around it.
    const int bw = w + 2, bh = h + 2;
    bordered_.resize(static_cast<size_t>(bw) * bh * 4);
    const auto* pixels = static_cast<const uint8_t*>(rgba.pixels);
    for (int by = 0; by < bh; ++by) {
        // Clamping makes by 0 and 1 both read row 0, and by h + 1 read row h - 1 again.
        const uint8_t* from = pixels + static_cast<size_t>(std::clamp(by - 1, 0, h - 1)) * rgba.pitch;
        uint8_t* to = bordered_.data() + static_cast<size_t>(by) * bw * 4;
        std::memcpy(to, from, 4);
        std::memcpy(to + 4, from, static_cast<size_t>(w) * 4);
        std::memcpy(to + static_cast<size_t>(w + 1) * 4, from + static_cast<size_t>(w - 1) * 4, 4);
    }
    const SDL_Rect area{x, y, bw, bh};
    if (SDL_UpdateTexture(texture_, &area, bordered_.data(), bw * 4) != 0) return nullptr;
    // Taken only once the upload has succeeded, so a failed one leaves the cell free.
    freeCells_->pop_back();
    // Held weakly because a rectangle may outlive the atlas; its deleter then finds no list and
    // frees only the rectangle.
    std::weak_ptr<std::vector<int>> cells = freeCells_;
    return std::shared_ptr<const SDL_Rect>(new SDL_Rect{x + 1, y + 1, w, h}, [cells, cell](const SDL_Rect* r) {
        if (auto free = cells.lock()) free->push_back(cell);
        delete r;
    });
}

}  // namespace tb
