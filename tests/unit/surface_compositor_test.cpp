// SPDX-License-Identifier: GPL-2.0-or-later
// The compositor draws a picture only over the bands of rows its footprint
// reaches: the pixels come out exactly as pixman's composite of the whole box
// gives them, whatever the picture's shape, turn, scale, mirror or clip.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <pixman.h>

#include "platform/render/surface_compositor.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

using Shader = SDL_Color (*)(int x, int y, int w, int h);

// A round glow fading to nothing before the corners, as particles are.
SDL_Color glow(int x, int y, int w, int h) {
    // Half a texel is added to measure from texel centres. Alpha reaches 0 at 1 / 2.2, about 0.45
    // of the width from the middle, so in a 40 by 40 picture the glow ends about 18 texels out,
    // short of the edges too. Green varies with x, so a sideways shift shows.
    const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
    const double a = std::max(0.0, 1 - 2.2 * std::hypot(dx, dy));
    return {255, static_cast<Uint8>(200 + x % 50), 255, static_cast<Uint8>(std::lround(a * 255))};
}
// One opaque texel near a corner, nothing else.
SDL_Color speck(int x, int y, int w, int) {
    // In the 12 by 9 picture this is texel (10, 1). Being far off centre, it lands elsewhere if a
    // turn or a flip is worked out wrongly, and the rows it reaches are few.
    return x == w - 2 && y == 1 ? SDL_Color{255, 30, 30, 255} : SDL_Color{0, 0, 0, 0};
}
// Opaque to its edges.
SDL_Color full(int x, int y, int, int) {
    // At 20 by 14 red ends at 171 and green at 169, so neither wraps and each texel has its own
    // colour.
    return {static_cast<Uint8>(x * 9), static_cast<Uint8>(y * 13), 200, 255};
}

// The compositor takes its pictures by file name, so each test picture is written as a PNG first.
// The reference loads the same file, and both drawings start from the same texels.
class SurfaceCompositorTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder,
        // which TearDown removes whole.
        dir_ = fs::temp_directory_path() / ("tillowby-compositor-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string writePicture(const std::string& name, int w, int h, Shader shade) {
        // RGBA32 names the order of the bytes in memory on either endianness, so the four bytes
        // can be stored one by one below.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const SDL_Color c = shade(x, y, w, h);
                Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        const std::string file = (dir_ / (name + ".png")).string();
        // An ASSERT can't be used in a function that returns a value, so a failed save is noted
        // here and the test goes on.
        EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
        return file;
    }

    // A surface of the window's format with a pattern under the picture.
    static SDL_Surface* background() {
        // The three channels vary at different rates, so a pixel drawn from the wrong row or
        // column stands out: at (10, 20) they are 70, 100 and 90. The caller frees the surface.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    static_cast<Uint32>((x * 7 % 256) << 16 | (y * 5 % 256) << 8 | ((x + y) * 3 % 256));
        return s;
    }

    // pixman's composite of the picture over the whole surface, its texels
    // premultiplied as the compositor's (a white tint).
    static void reference(SDL_Surface* target, const std::string& file, const Affine& m, Uint8 alpha,
                          const SDL_Rect& clip) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        std::vector<uint32_t> texels(static_cast<size_t>(rgba->w) * rgba->h);
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                // The 255 is the white tint's channel, and half the divisor rounds to nearest. For
                // a channel of 200 at alpha 128 this is (6528000 + 32512) / 65025 = 100. The
                // largest product, 255 cubed, fits in 32 bits.
                auto pre = [&](uint32_t c) { return (c * 255 * p[3] + 65025 / 2) / 65025; };
                texels[static_cast<size_t>(y) * rgba->w + x] = uint32_t{p[3]} << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
            }
        // pixman uses the vector's memory without copying it, so texels has to outlive src. The
        // last argument is the row length in bytes.
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, rgba->w, rgba->h, texels.data(), rgba->w * 4);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // pixman's transform leads from a target pixel back to the picture, the reverse of m, so
        // the matrix is inverted and then turned into fixed point. A scale of 0 would have no
        // inverse.
        pixman_f_transform_t forward{{{m.a, m.c, m.tx}, {m.b, m.d, m.ty}, {0, 0, 1}}}, back;
        pixman_transform_t fixedBack;
        ASSERT_TRUE(pixman_f_transform_invert(&back, &forward));
        ASSERT_TRUE(pixman_transform_from_pixman_f_transform(&fixedBack, &back));
        pixman_image_set_transform(src, &fixedBack);
        // Multiplying by 257 spreads 8 bits over 16 exactly: 200 becomes 51400 and 255 would
        // become 65535. Only the alpha of the mask counts.
        const pixman_color_t opacity{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
        pixman_image_t* mask = alpha < 255 ? pixman_image_create_solid_fill(&opacity) : nullptr;
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, target->w, target->h,
                                                       static_cast<uint32_t*>(target->pixels), target->pitch);
        // Source positions are given in target space, before the transform, so they must equal the
        // target's. With 0, 0 instead, the case clipped at (35, 20) would show the picture shifted
        // by that much. Outside the picture the source is transparent and the background stays.
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, clip.x, clip.y, 0, 0, clip.x, clip.y, clip.w, clip.h);
        pixman_image_unref(dst);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(src);
        SDL_FreeSurface(rgba);
    }

    fs::path dir_;
};

TEST_F(SurfaceCompositorTest, DrawsExactlyWhatCompositingTheWholeBoxDraws) {
    const std::string glowFile = writePicture("glow", 40, 40, glow);
    const std::string speckFile = writePicture("speck", 12, 9, speck);
    const std::string fullFile = writePicture("full", 20, 14, full);
    struct Case {
        std::string name, file;
        double degrees, xScale, yScale, x, y;
        Uint8 alpha;
        SDL_Rect clip;
    };
    const SDL_Rect all{0, 0, kWidth, kHeight};
    // Negative scales mirror, fractional positions make the filter blend neighbours, and alpha
    // below 255 takes the reference through its mask.
    const std::vector<Case> cases = {
        {"glow upright", glowFile, 0, 1, 1, 60.25, 40.5, 255, all},
        {"glow turned", glowFile, 17, 1.6, 1.6, 30.4, 10.7, 200, all},
        {"glow turned by 45 degrees, enlarged", glowFile, 45, 3.3, 3.3, 80, -40, 90, all},
        {"glow reduced and turned", glowFile, 133.7, 0.31, 0.27, 90.6, 70.2, 255, all},
        {"glow mirrored", glowFile, 200, -1.2, 0.9, 120.5, 50.5, 140, all},
        {"glow half off the surface", glowFile, 30, 2, 2, -20, 60, 255, all},
        {"glow in a clip", glowFile, 62, 2.5, 2.5, 20, 5, 255, {35, 20, 50, 40}},
        {"speck turned", speckFile, 71, 4.2, 3.1, 70, 20, 255, all},
        {"speck reduced", speckFile, -12, 0.5, 0.5, 10, 100, 255, all},
        {"opaque to its edges, turned", fullFile, 99, 2.1, 1.7, 100, 30, 230, all},
        {"opaque to its edges, upright", fullFile, 0, 1.5, 1.5, 5.5, 60.25, 255, all},
    };
    // One compositor serves all the cases, so anything wrongly carried over from an earlier draw
    // of the same file would show in a later comparison.
    SurfaceCompositor compositor;
    uint64_t frame = 0;
    for (const Case& c : cases) {
        // Both drawings get this same matrix, so what is compared is the drawing alone.
        const Affine m = Affine::translate(c.x, c.y) * Affine::rotate(c.degrees) * Affine::scale(c.xScale, c.yScale);
        SDL_Surface* drawn = background();
        SDL_Surface* expected = background();
        // The tint has to stay white, since the reference premultiplies for white and takes only
        // the alpha from the case. The frame number rises with each draw, starting at 1.
        EXPECT_TRUE(compositor.draw(drawn, c.clip, c.file, m, {255, 255, 255, c.alpha}, ++frame)) << c.name;
        reference(expected, c.file, m, c.alpha, c.clip);
        long differing = 0, changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The top byte of the format holds no colour and the two ways of drawing may leave
                // it different, so it is masked off.
                const Uint32 a = static_cast<Uint32*>(drawn->pixels)[y * drawn->pitch / 4 + x] & 0xffffff;
                const Uint32 b = static_cast<Uint32*>(expected->pixels)[y * expected->pitch / 4 + x] & 0xffffff;
                differing += a != b;
            }
        // An untouched background tells whether the reference changed anything. Without it, a case
        // placed wholly off the surface would pass with two equal, empty results.
        SDL_Surface* plain = background();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                changed += (static_cast<Uint32*>(plain->pixels)[y * plain->pitch / 4 + x] & 0xffffff) !=
                           (static_cast<Uint32*>(expected->pixels)[y * expected->pitch / 4 + x] & 0xffffff);
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_GT(changed, 0) << c.name << ": the case draws nothing";
        SDL_FreeSurface(plain);
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(expected);
    }
}

// A picture with no opaque texel at all leaves the surface as it was.
TEST_F(SurfaceCompositorTest, AWhollyTransparentPictureDrawsNothing) {
    // The texels are white under an alpha of 0, so colour added without being multiplied by alpha
    // would brighten the background.
    const std::string file = writePicture("clear", 16, 16, [](int, int, int, int) { return SDL_Color{255, 255, 255, 0}; });
    SurfaceCompositor compositor;
    SDL_Surface* drawn = background();
    SDL_Surface* plain = background();
    // Drawing nothing still counts as success: the result is true although no pixel changes.
    EXPECT_TRUE(compositor.draw(drawn, {0, 0, kWidth, kHeight}, file, Affine::translate(40, 30) * Affine::rotate(30),
                                {255, 255, 255, 255}, 1));
    // This is stricter than the masked comparison above, as the unused top byte of each pixel has
    // to be unchanged too.
    EXPECT_EQ(std::memcmp(drawn->pixels, plain->pixels, static_cast<size_t>(drawn->pitch) * kHeight), 0);
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(plain);
}

}  // namespace
}  // namespace tb
