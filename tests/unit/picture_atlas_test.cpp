// SPDX-License-Identifier: GPL-2.0-or-later
// Small pictures in one shared texture: each in a cell of its own within a
// border that repeats its edges, cells running out and coming back.
#include <algorithm>
#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/picture_atlas.h"

namespace tb {
namespace {

struct Surface {
    SDL_Surface* s;
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {}
    ~Surface() { SDL_FreeSurface(s); }
    uint8_t* at(int x, int y) const { return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
};

class PictureAtlasTest : public ::testing::Test {
protected:
    Surface screen_{PictureAtlas::kSize, PictureAtlas::kSize};
    SDL_Renderer* renderer_ = SDL_CreateSoftwareRenderer(screen_.s);
    std::unique_ptr<PictureAtlas> atlas_ = std::make_unique<PictureAtlas>(renderer_);
    void TearDown() override {
        atlas_.reset();
        SDL_DestroyRenderer(renderer_);
    }
};

TEST_F(PictureAtlasTest, APictureLiesInItsCellWithinABorderRepeatingItsEdges) {
    Surface picture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = picture.at(x, y);
            p[0] = static_cast<uint8_t>(40 * x + 1), p[1] = static_cast<uint8_t>(100 * y + 2), p[2] = 7;
            p[3] = static_cast<uint8_t>(60 + 50 * x + 30 * y);
        }
    const auto place = atlas_->add(*picture.s);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->w, 3);
    EXPECT_EQ(place->h, 2);

    // The atlas's texels as they are, copied onto the screen one for one.
    SDL_SetTextureBlendMode(atlas_->texture(), SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_RenderCopy(renderer_, atlas_->texture(), nullptr, nullptr), 0);
    for (int by = -1; by <= 2; ++by)
        for (int bx = -1; bx <= 3; ++bx) {
            const uint8_t* want = picture.at(std::clamp(bx, 0, 2), std::clamp(by, 0, 1));
            const uint8_t* got = screen_.at(place->x + bx, place->y + by);
            for (int c = 0; c < 4; ++c) EXPECT_EQ(got[c], want[c]) << "texel " << bx << ", " << by << " channel " << c;
        }
}

TEST_F(PictureAtlasTest, CellsRunOutAndComeBackAsTheirPlacesGo) {
    Surface small(20, 10), largest(PictureAtlas::kLargest, PictureAtlas::kLargest);
    Surface tooWide(PictureAtlas::kLargest + 1, 4), tooTall(4, PictureAtlas::kLargest + 1);
    EXPECT_FALSE(atlas_->add(*tooWide.s));
    EXPECT_FALSE(atlas_->add(*tooTall.s));

    constexpr int kCells = (PictureAtlas::kSize / PictureAtlas::kCell) * (PictureAtlas::kSize / PictureAtlas::kCell);
    std::vector<std::shared_ptr<const SDL_Rect>> places;
    places.push_back(atlas_->add(*largest.s));
    while (places.back() && static_cast<int>(places.size()) <= kCells) places.push_back(atlas_->add(*small.s));
    EXPECT_EQ(places.size(), static_cast<size_t>(kCells + 1)) << "the last one found no cell";
    EXPECT_FALSE(places.back());
    EXPECT_EQ(atlas_->cellsInUse(), kCells);

    // A copy holds the cell as well; the last one to go gives it back.
    const SDL_Rect freed = *places[5];
    auto copy = places[5];
    places[5].reset();
    EXPECT_FALSE(atlas_->add(*small.s));
    copy.reset();
    const auto again = atlas_->add(*small.s);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x, freed.x);
    EXPECT_EQ(again->y, freed.y);

    // Places may outlive the atlas.
    atlas_.reset();
    places.clear();
}

}  // namespace
}  // namespace tb
