// SPDX-License-Identifier: GPL-2.0-or-later
// The scene renderer on SDL's software renderer: transforms, opacity down the
// tree, pictures, masks, texts and PNG files, checked pixel by pixel.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <SDL_image.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/textures.h"
#include "platform/sdl/driver_measures.h"
#include "support/gl_drawing.h"
#include "support/picture_difference.h"
#include "support/picture_folder.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// The font the game draws its texts with: the text font of the content
// pack's font list.
std::string shippedFont() {
    const fs::path root = fs::path(TILLOWBY_RESOURCES_DIR) / "tillowby";
    std::ifstream in(root / "fonts.json");
    const auto list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_object() || !list.contains("Big Sky") || !list["Big Sky"].is_string()) return "";
    return (root / list["Big Sky"].get<std::string>()).string();
}

struct Rgba {
    int r, g, b, a;
};

// A 16 x 4 picture: blue on the left half, yellow on the right. (SDL's
// software triangles sample pictures only a few texels wide unevenly.)
void writeTwoColourPng(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 4, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const bool left = x < s->w / 2;
            p[0] = p[1] = left ? 0 : 255;
            p[2] = left ? 255 : 0;
            p[3] = 255;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// A 32 x 32 mask picture: opaque, white on the left half and black on the
// right, or (`byOpacity`) white everywhere, opaque on the left half only.
void writeHalfMaskPng(const fs::path& file, bool byOpacity) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const bool left = x < s->w / 2;
            p[0] = p[1] = p[2] = byOpacity || left ? 255 : 0;
            p[3] = !byOpacity || left ? 255 : 0;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// A 40 x 30 mask picture: a white rectangle from (3, 2) to (37, 27), black
// around it.
void writeRectangleMaskPng(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = x >= 3 && x < 37 && y >= 2 && y < 27 ? 255 : 0;
            p[3] = 255;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// A 40 x 30 picture whose visible part is a 20 x 14 box at (12, 7): a
// colour ramp, opaque inside, half transparent on its outer ring; or, with
// `opaque`, a 16 x 16 checker with no transparency at all; or, with
// `empty`, nothing visible.
void writePatternPng(const fs::path& file, bool opaque, bool empty = false) {
    const int w = opaque ? 16 : 40, h = opaque ? 16 : 30;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const bool inside = x >= 12 && x < 32 && y >= 7 && y < 21;
            const bool ring = inside && (x == 12 || x == 31 || y == 7 || y == 20);
            p[0] = static_cast<uint8_t>(x * 6);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = opaque && (x / 4 + y / 4) % 2 ? 255 : 40;
            p[3] = opaque ? 255 : empty || !inside ? 0 : ring ? 128 : 255;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// A 32 x 32 spark as particles are: a soft disc, opaque in the middle and
// fading out to nothing at its rim, warm in colour and brighter on one side.
void writeSparkPng(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16) / 16;
            p[0] = 255;
            p[1] = static_cast<uint8_t>(120 + x * 4);
            p[2] = static_cast<uint8_t>(y * 6);
            p[3] = static_cast<uint8_t>(std::lround(255 * std::clamp(1.6 - 1.6 * r, 0.0, 1.0)));
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeTwoColourPng(pictures_.dir / "pics" / "twoColour.png");
        writeHalfMaskPng(pictures_.dir / "pics" / "halfByBrightness.png", false);
        writeHalfMaskPng(pictures_.dir / "pics" / "halfByOpacity.png", true);
        writePatternPng(pictures_.dir / "pics" / "framed.png", false);
        writePatternPng(pictures_.dir / "pics" / "opaque.png", true);
        writePatternPng(pictures_.dir / "pics" / "empty.png", false, true);
        writeRectangleMaskPng(pictures_.dir / "pics" / "rectangle.png");
        writeSparkPng(pictures_.dir / "pics" / "spark.png");
        pictures_.registry.add("Test", shippedFont());
        installTextMeasurer(pictures_.fonts);
        stage_ = newGroup();
    }
    void TearDown() override {
        setTextMeasurer(nullptr);
    }

    void render(const RenderSettings& settings = {}) {
        picture_ = renderToPicture(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, settings);
    }

    // The pixel under a content point.
    Rgba at(double x, double y) const {
        const int px = static_cast<int>(std::floor(layout_.originX + x * layout_.contentScale));
        const int py = static_cast<int>(std::floor(layout_.originY + y * layout_.contentScale));
        const uint8_t* p = picture_->rgba.data() + (static_cast<size_t>(py) * picture_->width + px) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    Obj add(Obj o, double x, double y, const Obj& parent = nullptr) {
        o->x = x;
        o->y = y;
        (parent ? parent : stage_)->insert(o);
        return o;
    }

    // Twice the content size, so content units and pixels differ.
    ScreenLayout layout_ = layoutScreen(1024, 768);
    testing::PictureFolder pictures_{"tillowby-render", layout_.imageSuffix};
    Obj stage_;
    std::shared_ptr<Picture> picture_;
};

void expectColour(Rgba got, Rgba want, const std::string& where, int tolerance = 0) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};

TEST_F(RenderTest, ShapesFollowTheirTransformsOpacityAndVisibility) {
    add(newRect(40, 20, {1, 0, 0, 1}), 50, 50);
    add(newRect(100, 10, {0, 1, 0, 1}), 200, 100)->rotation = 90;  // stands upright
    Obj mirrored = add(newRect(20, 20, {0, 0, 1, 1}), 300, 50);   // pivot at its top-left, mirrored leftwards
    mirrored->anchorX = mirrored->anchorY = 0;
    mirrored->xScale = -1;
    Obj faded = add(newGroup(), 0, 0);
    faded->alpha = 0.5;
    add(newRect(20, 20), 400, 50, faded);
    Obj hidden = add(newGroup(), 0, 0);
    hidden->isVisible = false;
    add(newRect(20, 20), 450, 50, hidden);
    add(newRect(20, 20), 450, 100)->alpha = 0;
    add(newCircle(20, {1, 1, 1, 1}), 100, 300);
    add(newRoundedRect(60, 60, 20, {1, 1, 1, 1}), 200, 300);
    auto red = Picture::make(2, 2);
    for (size_t i = 0; i < red->rgba.size(); i += 4) red->rgba[i] = red->rgba[i + 3] = 255;
    add(newSnapshot(red, 40, 40), 300, 300);
    add(newRect(20, 20, {1, 1, 1, 1}), 400, 300)->tint = {1, 1, 0, 1};
    render();

    ASSERT_EQ(picture_->width, 1024);
    ASSERT_EQ(picture_->height, 768);
    const struct {
        double x, y;
        Rgba colour;
        const char* where;
    } cases[] = {
        {50, 50, kRed, "rect centre"},
        {68, 58, kRed, "rect corner inside"},
        {72, 50, kBlack, "right of the rect"},
        {200, 140, kGreen, "rotated rect, along its turned length"},
        {240, 100, kBlack, "rotated rect, where it lay before turning"},
        {290, 60, kBlue, "mirrored rect, left of its pivot"},
        {310, 60, kBlack, "mirrored rect, right of its pivot"},
        {450, 50, kBlack, "child of a hidden group"},
        {450, 100, kBlack, "transparent rect"},
        {100, 300, kWhite, "circle centre"},
        {117, 317, kBlack, "circle's box corner"},
        {200, 300, kWhite, "rounded rect centre"},
        {228, 328, kBlack, "rounded rect's cut corner"},
        {228, 300, kWhite, "rounded rect's straight edge"},
        {300, 300, kRed, "snapshot"},
        {400, 300, kYellow, "tinted rect"},
    };
    for (const auto& c : cases) expectColour(at(c.x, c.y), c.colour, c.where);
    expectColour(at(400, 50), {128, 128, 128, 255}, "rect in a half-transparent group", 2);
}

TEST_F(RenderTest, ImagesDrawTheirFileAndMirrorAndTintIt) {
    add(newImage("pics/twoColour.png", 100, 50), 100, 100);
    add(newImage("pics/twoColour.png", 100, 50), 300, 100)->xScale = -1;
    add(newImage("pics/twoColour.png", 100, 50), 100, 250)->tint = {1, 0, 0, 1};
    add(newImage("pics/missing.png", 100, 50), 300, 250);
    render();

    expectColour(at(75, 100), kBlue, "left half");
    expectColour(at(125, 100), kYellow, "right half");
    expectColour(at(275, 100), kYellow, "mirrored: left half");
    expectColour(at(325, 100), kBlue, "mirrored: right half");
    expectColour(at(125, 250), kRed, "yellow tinted red");
    expectColour(at(75, 250), kBlack, "blue tinted red");
    expectColour(at(300, 250), kBlack, "missing picture");
}

TEST_F(RenderTest, ClipWindowsCutChildrenToTheirScaledAndNestedBoxes) {
    // Outer window: 40 x 40 stretched to 80 wide, so group x -40..40, y -20..20.
    Obj outer = add(newGroup(), 100, 100);
    outer->mask = Mask{"", 40, 40, 0, 0, 2};
    add(newRect(300, 300), 0, 0, outer);
    // Inner window: x 10..50 of its group, cut by the outer one to 10..40.
    Obj frame = add(newGroup(), 0, 200);
    frame->mask = Mask{"", 40, 40, 0, 0, 2};
    Obj inner = add(newGroup(), 0, 0, frame);
    inner->mask = Mask{"", 40, 40, 30};
    add(newRect(300, 300), 0, 0, inner);
    frame->x = 100;
    // A window turned 90 degrees clips to its turned box: x -10..10, y -30..30.
    Obj turned = add(newGroup(), 300, 100);
    turned->mask = Mask{"", 60, 20, 0, 0, 1, 1, 90};
    add(newRect(300, 300), 0, 0, turned);
    render();

    expectColour(at(135, 100), kWhite, "inside the stretched window");
    expectColour(at(145, 100), kBlack, "beyond the stretched width");
    expectColour(at(100, 125), kBlack, "beyond the unstretched height");
    expectColour(at(105, 200), kBlack, "outside the inner window");
    expectColour(at(130, 200), kWhite, "inside both windows");
    expectColour(at(145, 200), kBlack, "inside the inner window only");
    expectColour(at(300, 125), kWhite, "turned window, along its turned length");
    expectColour(at(315, 100), kBlack, "turned window, across it");
}

// Each case masks a white square 40 units wide at (100, 100) with a picture
// that lets its left half through, and looks left and right of the centre
// along the square's turned x axis.
TEST_F(RenderTest, MaskPicturesShowTheirCoverageAndTurnAndMoveWithTheObject) {
    const Rgba kGrey{64, 64, 64, 255};
    struct Case {
        const char* what;
        const char* picture;
        double objectRotation, maskRotation, maskX, objectXScale, alpha;
        bool leftShown, rightShown;
    };
    const Case cases[] = {
        {"by brightness", "pics/halfByBrightness.png", 0, 0, 0, 1, 1, true, false},
        {"by opacity", "pics/halfByOpacity.png", 0, 0, 0, 1, 1, true, false},
        {"mask turned half round", "pics/halfByBrightness.png", 0, 180, 0, 1, 1, false, true},
        {"object turned, the mask with it", "pics/halfByBrightness.png", 90, 0, 0, 1, 1, true, false},
        {"object mirrored, the mask with it", "pics/halfByBrightness.png", 0, 0, 0, -1, 1, false, true},
        {"mask moved right by its width", "pics/halfByBrightness.png", 0, 0, 40, 1, 1, false, false},
        {"half-transparent object", "pics/halfByBrightness.png", 0, 0, 0, 1, 0.5, true, false},
    };
    // OpenGL makes a mask's inverse by blending, the software renderer from a picture of it.
    testing::GlDrawing gl;
    for (const bool onGl : {false, true}) {
      if (onGl && !gl.ready()) break;
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (onGl ? ", OpenGL" : ", software"));
        stage_ = newGroup();
        add(newRect(400, 300, {0.25, 0.25, 0.25, 1}), 200, 150);
        Obj square = add(newRect(40, 40), 100, 100);
        square->rotation = c.objectRotation;
        square->xScale = c.objectXScale;
        square->alpha = c.alpha;
        square->mask = Mask{c.picture, 40, 40, c.maskX, 0, 1, 1, c.maskRotation};
        if (onGl) picture_ = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {});
        else render();
        ASSERT_TRUE(picture_);
        const double a = c.objectRotation * M_PI / 180;
        const Rgba left = at(100 - 10 * std::cos(a), 100 - 10 * std::sin(a));
        const Rgba right = at(100 + 10 * std::cos(a), 100 + 10 * std::sin(a));
        // Grey behind, so the screen is seen to be darkened under the object.
        const int lit = static_cast<int>(std::lround(255 * c.alpha + 64 * (1 - c.alpha)));
        const Rgba shown{lit, lit, lit, 255}, hidden = kGrey;
        expectColour(left, c.leftShown ? shown : hidden, "left of centre", 1);
        expectColour(right, c.rightShown ? shown : hidden, "right of centre", 1);
        expectColour(at(100, 70), hidden, "outside the picture", 1);
      }
    }
    TILLOWBY_NEED_GL(gl);
}

TEST_F(RenderTest, AMaskedGroupHidesItsChildrenOutsideThePicture) {
    add(newRect(400, 300, {0, 0, 1, 1}), 200, 150);
    Obj group = add(newGroup(), 100, 100);
    group->mask = Mask{"pics/halfByBrightness.png", 40, 40, 0, 0, 1, 1, 0};
    add(newRect(300, 300, {1, 0, 0, 1}), 0, 0, group);
    Obj inner = add(newRect(20, 20), 0, 0, group);
    inner->mask = Mask{"pics/halfByBrightness.png", 20, 20, 0, 0, 1, 1, 90};  // lets its top half through
    render();
    expectColour(at(85, 100), kRed, "left half of the group's mask");
    expectColour(at(115, 100), kBlue, "right half of the group's mask");
    expectColour(at(95, 95), kWhite, "inner square, top half, inside both masks");
    expectColour(at(95, 105), kRed, "inner square, bottom half, hidden by its own mask");
    expectColour(at(105, 95), kBlue, "inner square, right of the group's mask");
    expectColour(at(160, 100), kBlue, "outside every mask");
}

// Pictures drawn over their visible box only, opaque ones without blending and
// objects outside the screen or their clip left out: the picture is the
// plain drawing's, pixel for pixel.
TEST_F(RenderTest, DrawingLessLeavesEveryPixelAsThePlainDrawing) {
    add(newRect(300, 200, {0.2, 0.6, 0.3, 1}), 256, 192);
    auto shape = [](Obj o, double rotation, double xScale, double yScale, double alpha = 1) {
        o->rotation = rotation;
        o->xScale = xScale;
        o->yScale = yScale;
        o->alpha = alpha;
        return o;
    };
    // A picture with a transparent frame: upright and enlarged, turned, mirrored, squeezed, and
    // sheared by a turned parent, across the screen's edges, faded and tinted.
    add(shape(newImage("pics/framed.png", 40, 30), 0, 3, 3), 70, 60);
    add(shape(newImage("pics/framed.png", 40, 30), 30, -2, 2), 200, 60);
    add(shape(newImage("pics/framed.png", 40, 30), 0, 2.5, -1.5), 330, 60);
    Obj turned = add(shape(newGroup(), 25, 1, 1), 440, 60);
    add(shape(newImage("pics/framed.png", 40, 30), 0, 3, 1), 0, 0, turned);
    add(shape(newImage("pics/framed.png", 40, 30), 0, 3, 3), -25, 200);
    add(shape(newImage("pics/framed.png", 40, 30), 10, 3, 3), 520, 380);
    add(shape(newImage("pics/framed.png", 40, 30), 0, 2, 2, 0.5), 70, 330)->tint = {1, 0.5, 0.5, 1};
    add(newImage("pics/empty.png", 40, 30), 250, 200);
    // Opaque pictures, snapshots and fills: at full opacity, faded, with a see-through tint, turned.
    add(shape(newImage("pics/opaque.png", 40, 40), 0, 1, 1), 150, 200);
    add(shape(newImage("pics/opaque.png", 40, 40), 0, 1, 1, 0.5), 200, 200);
    add(shape(newImage("pics/opaque.png", 40, 40), 0, 1, 1), 250, 250)->tint = {1, 1, 1, 0.5};
    add(shape(newImage("pics/opaque.png", 40, 40), 45, -1, 1), 320, 200);
    add(shape(newRect(30, 30, {1, 1, 0, 1}), 0, 1, 1), 150, 260);
    add(shape(newRect(30, 30, {1, 1, 0, 1}), 30, 1, 1), 200, 260);
    add(shape(newRect(30, 30, {1, 1, 0, 0.5}), 0, 1, 1), 330, 260);
    auto still = Picture::make(4, 4);
    for (size_t i = 0; i < still->rgba.size(); i += 4) still->rgba[i + 1] = still->rgba[i + 3] = 255;
    add(newSnapshot(still, 30, 30), 400, 200);
    // Inside a clip window and a mask picture, straddling their edges and beyond them.
    Obj window = add(newGroup(), 420, 300);
    window->mask = Mask{"", 60, 40, 0, 0, 1, 1, 20};
    add(shape(newImage("pics/framed.png", 40, 30), 0, 2, 2), 30, 0, window);
    add(shape(newImage("pics/opaque.png", 20, 20), 0, 1, 1), 200, 0, window);
    Obj masked = add(newGroup(), 470, 200);
    masked->mask = Mask{"pics/halfByBrightness.png", 40, 40, 0, 0, 1, 1, 30};
    add(shape(newImage("pics/framed.png", 40, 30), 0, 2, 2), 0, 0, masked);
    add(shape(newImage("pics/opaque.png", 40, 40), 0, 1, 1), 10, 10, masked);
    // Inside a mask of one rectangle whose edges fall between pixels: upright, turned a
    // quarter and mirrored, and in part off the screen.
    // The last is small: drawn through the passes whole rather than in strips.
    for (const auto& [x, y, rotation, xScale, size] :
         {std::tuple{150.3, 330.6, 0.0, 1.0, 1.0}, {260.55, 330.2, 90.0, -1.0, 1.0}, {495.0, 350.0, 0.0, 1.3, 1.0},
          {380.4, 420.7, 0.0, 1.0, 0.25}}) {
        Obj byRectangle = add(newGroup(), x, y);
        byRectangle->mask = Mask{"pics/rectangle.png", 83.3 * size, 61.7 * size, 0.4, 0, xScale, 1, rotation};
        add(newRect(120, 90, {0.9, 0.4, 0.1, 0.6}), 0, 0, byRectangle);
        add(shape(newImage("pics/framed.png", 40, 30), 0, 2, 2), -30, 20, byRectangle);
        add(shape(newImage("pics/opaque.png", 40, 40), 15, 1, 1), 25, -20, byRectangle);
        add(shape(newImage("pics/framed.png", 40, 30), 0, 1, 1, 0.5), 10, 5, byRectangle);
    }

    render(RenderSettings::plain());
    const auto plain = picture_;
    render();
    EXPECT_EQ(testing::compare(*plain, *picture_).differing, 0) << testing::compare(*plain, *picture_);
    for (const auto& [x, y] : {std::pair{70.0, 60.0}, {150.0, 200.0}, {150.0, 260.0}, {400.0, 200.0}})
        EXPECT_NE(at(x, y).r + at(x, y).g + at(x, y).b, 0) << "something drawn at " << x << ", " << y;

    // On OpenGL texture coordinates of a smaller box may land a hair apart: a
    // step of 1 in a channel, on a few pixels.
    testing::GlDrawing gl;
    TILLOWBY_NEED_GL(gl);
    const auto glPlain = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, RenderSettings::plain());
    const auto glSaving = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {});
    ASSERT_TRUE(glPlain && glSaving);
    const testing::PictureDifference d = testing::compare(*glPlain, *glSaving);
    EXPECT_LE(d.largest, 1) << d;
    EXPECT_LT(d.differingShare(), 0.001) << d;
}

// Only a coverage of exactly one full rectangle on nothing counts as one.
TEST(MaskCoverageTest, OneFullRectangleOnNothingIsFoundAndAnythingElseIsNot) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // '#' full, '.' none, '+' partial
        SDL_Rect want;
    };
    const Case cases[] = {
        {"a rectangle inside", {".....", ".##..", ".##..", "....."}, {1, 1, 2, 2}},
        {"all of the picture", {"###", "###"}, {0, 0, 3, 2}},
        {"one pixel in a corner", {"...", "..#"}, {2, 1, 1, 1}},
        {"nothing covered", {"...", "..."}, {0, 0, 0, 0}},
        {"a partly covered pixel", {".##.", ".#+.", "...."}, {0, 0, 0, 0}},
        {"two rectangles", {"#..#", "#..#"}, {0, 0, 0, 0}},
        {"two rectangles one above the other", {"##", "..", "##"}, {0, 0, 0, 0}},
        {"a rectangle below empty rows", {"...", ".##", ".##", "..."}, {1, 1, 2, 2}},
        {"a rectangle with a corner missing", {"##.", "#..", "..."}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const int w = static_cast<int>(c.rows[0].size()), h = static_cast<int>(c.rows.size());
        GreyCoverage grey{w, h, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char k = c.rows[y][x];
                grey.grey.push_back(k == '#' ? 255 : k == '+' ? 128 : 0);
            }
        const SDL_Rect got = fullCoverageRectangle(grey);
        EXPECT_TRUE(got.x == c.want.x && got.y == c.want.y && got.w == c.want.w && got.h == c.want.h)
            << c.name << ": got " << got.x << "," << got.y << " " << got.w << "x" << got.h;
    }
}

// The sums of each colour channel over a picture, and how many of its pixels
// differ from another's by more than `beyond` in some channel.
struct ChannelSums {
    double r = 0, g = 0, b = 0;
};
ChannelSums channelSums(const Picture& p) {
    ChannelSums s;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        s.r += p.rgba[i];
        s.g += p.rgba[i + 1];
        s.b += p.rgba[i + 2];
    }
    return s;
}
long pixelsApartBeyond(const Picture& a, const Picture& b, int beyond) {
    long n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > beyond) {
                ++n;
                break;
            }
    return n;
}

// The mean difference of a colour channel over the pixels where two pictures differ.
double meanChannelDifference(const Picture& a, const Picture& b) {
    long pixels = 0, total = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int sum = 0;
        for (int c = 0; c < 3; ++c) sum += std::abs(a.rgba[i + c] - b.rgba[i + c]);
        if (sum == 0) continue;
        ++pixels;
        total += sum;
    }
    return pixels > 0 ? static_cast<double>(total) / (3 * pixels) : 0;
}

// Turned pictures drawn as triangles on the software renderer: where the
// turned copy draws them, in the same colours, tint and opacity included;
// they sample the nearest texel, so pixels differ a little everywhere and
// more on edges. Upright and mirrored pictures keep their plain copies,
// pixel for pixel.
TEST_F(RenderTest, TurnedPicturesAsTrianglesMatchTheTurnedCopyButOnTheirEdges) {
    auto picture = [&](double x, double y, double rotation, double xScale, double yScale) {
        Obj o = add(newImage("pics/framed.png", 40, 30), x, y);
        o->rotation = rotation;
        o->xScale = xScale;
        o->yScale = yScale;
        return o;
    };
    picture(100, 100, 30, 4, 4);
    picture(250, 100, -70, -3, 3)->alpha = 0.5;
    picture(400, 100, 200, 3, 3)->tint = {1, 0.4, 0.4, 1};
    render();
    const auto copied = picture_;
    render(RenderSettings{.turnWithTriangles = true});
    const auto drawn = picture_;
    EXPECT_GT(testing::compare(*copied, *drawn).differing, 0) << "the triangles were drawn";
    // Of the about 17 000 pixels the pictures cover, some 1 400 lie on the
    // turned copy's blurred edges; a picture not mirrored makes it 4 000.
    EXPECT_LT(pixelsApartBeyond(*copied, *drawn, 80), 2200);
    // The crisper edges give a little more colour.
    const ChannelSums want = channelSums(*copied), got = channelSums(*drawn);
    EXPECT_NEAR(got.r, want.r, want.r * 0.1);
    EXPECT_NEAR(got.g, want.g, want.g * 0.1);
    EXPECT_NEAR(got.b, want.b, want.b * 0.1);

    stage_ = newGroup();
    picture(100, 100, 0, 3, 3);
    picture(250, 100, 0, -2, 2);
    picture(350, 100, 90, 1, -1);
    picture(450, 100, 180, 1.5, 1.5)->alpha = 0.5;
    render();
    const auto upright = picture_;
    render(RenderSettings{.turnWithTriangles = true});
    EXPECT_EQ(testing::compare(*upright, *picture_).differing, 0) << testing::compare(*upright, *picture_);
}

// Pictures that change every frame, composited in one bilinear pass on the
// software renderer: where SDL's turned copy draws them, in the same colours,
// tint and opacity, apart only by the filtering of their soft edges.
TEST_F(RenderTest, PicturesThatChangeEveryFrameComeOutCloseToTheTurnedCopy) {
    struct Case {
        const char* picture;
        double rotation, xScale, yScale, alpha;
        Color tint;
    };
    const Color white{1, 1, 1, 1};
    const Case cases[] = {
        {"spark", 0, 1, 1, 1, white},          {"spark", 30, 1, 1, 1, white},
        {"spark", 45, 2.5, 2.5, 1, white},     {"spark", 137, 0.6, 0.6, 1, white},
        {"spark", -70, -1.5, 1.5, 0.5, white}, {"spark", 200, 1.2, 1.2, 0.15, white},
        {"spark", 12, 1.8, 1.8, 0.8, {0.3, 0.6, 1, 1}}, {"spark", 90, 1, -1, 1, {1, 0.2, 0.2, 1}},
        {"framed", 0, 1, 1, 1, white},         {"framed", 30, 2, 2, 1, white},
        {"framed", 137, 0.7, 0.7, 0.6, {1, 0.5, 0.2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture << " turned " << c.rotation << ", scaled " << c.xScale << " x "
                                          << c.yScale << ", opacity " << c.alpha);
        stage_ = newGroup();
        add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
        Obj spark = add(newImage(std::string("pics/") + c.picture + ".png", 40, 40), 256.3, 192.6);
        spark->rotation = c.rotation;
        spark->xScale = c.xScale;
        spark->yScale = c.yScale;
        spark->alpha = c.alpha;
        spark->tint = c.tint;
        render();
        const auto copied = picture_;
        spark->changesEveryFrame = true;
        render();
        const auto composited = picture_;
        const testing::PictureDifference d = testing::compare(*copied, *composited);
        EXPECT_GT(d.differing, 0) << "composited";
        // SDL's copy lands on whole pixels, the composite where the picture
        // is: soft edges come out a few steps apart, these pictures' sharper
        // ones about 20.
        EXPECT_LE(d.largest, 32) << d;
        EXPECT_LT(meanChannelDifference(*copied, *composited), 4) << d;
    }

    // Upright at whole pixels and at its own size, a picture is copied as it is.
    stage_ = newGroup();
    add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
    Obj checker = add(newImage("pics/opaque.png", 8, 8), 100, 100);
    render();
    const auto copied = picture_;
    checker->changesEveryFrame = true;
    render();
    EXPECT_LE(testing::compare(*copied, *picture_).largest, 1) << testing::compare(*copied, *picture_);
}

// The composite goes onto the surface in the order of the drawing, inside
// the clip and the laid-out area; where the drawing goes into a target
// texture (a mask's passes) or shows nothing, it is SDL's drawing exactly.
TEST_F(RenderTest, PicturesThatChangeEveryFrameKeepTheirPlaceInTheDrawing) {
    auto spark = [&](double x, double y, const Obj& parent = nullptr) {
        Obj o = add(newImage("pics/spark.png", 40, 40), x, y, parent);
        o->rotation = 30;
        o->changesEveryFrame = true;
        return o;
    };
    layout_ = layoutScreen(1200, 768);  // bars left and right
    const Rgba background{51, 128, 77, 255};
    add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
    spark(100, 100);
    add(newRect(20, 20, {1, 0, 0, 1}), 100, 100);                       // over the spark's middle
    Obj window = add(newGroup(), 300, 100);
    window->mask = Mask{"", 40, 40, 0, 0, 1, 1, 0};
    spark(20, 0, window);                                               // half out of its window
    spark(-10, 300)->xScale = 4;                                        // out into the bar on the left
    spark(400, 300)->alpha = 0.001;                                     // shows nothing
    Obj masked = add(newGroup(), 400, 100);
    masked->mask = Mask{"pics/halfByBrightness.png", 40, 40, 0, 0, 1, 1, 30};
    spark(0, 0, masked);
    render();

    expectColour(at(100, 100), kRed, "the rectangle drawn after the spark covers it");
    EXPECT_GT(at(88, 100).r, 150) << "the spark drawn over the background";
    EXPECT_GT(at(310, 100).r, 150) << "the spark inside its window";
    for (const auto& [x, y] : {std::pair{321.0, 100.0}, {330.0, 100.0}, {400.0, 300.0}})
        expectColour(at(x, y), background, "nothing of the spark at " + std::to_string(x));
    EXPECT_GT(at(3, 300).r, 150) << "the spark on the screen";
    const int bar = static_cast<int>(layout_.originX + layout_.screenLeftX * layout_.contentScale) - 1;
    const uint8_t* inBar = picture_->rgba.data() + (static_cast<size_t>(300 * 2) * picture_->width + bar) * 4;
    EXPECT_EQ(inBar[0] + inBar[1] + inBar[2], 0) << "the bar stays black";

    // Drawn through SDL alone: the mask's passes and the spark that shows nothing are the same.
    const auto composited = picture_;
    for (const Obj& o : {masked->children()[0]}) o->changesEveryFrame = false;
    render(RenderSettings{.compositeChangingPictures = false});
    const auto copied = picture_;
    const SDL_Rect maskArea{static_cast<int>(layout_.originX) + 2 * 370, 2 * 70, 2 * 60, 2 * 60};
    long apart = 0;
    for (int y = maskArea.y; y < maskArea.y + maskArea.h; ++y)
        for (int x = maskArea.x; x < maskArea.x + maskArea.w; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t i = (static_cast<size_t>(y) * copied->width + x) * 4 + c;
                apart += copied->rgba[i] != composited->rgba[i];
            }
    EXPECT_EQ(apart, 0) << "the masked spark as SDL draws it";
    EXPECT_GT(testing::compare(*copied, *composited).differing, 0) << "the others composited";
}

// In a window the software renderer queues its drawing and the compositor
// draws on the window's surface: the same picture as in memory.
TEST_F(RenderTest, PicturesThatChangeEveryFrameComeOutInAWindowAsInMemory) {
    add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
    for (int i = 0; i < 6; ++i) {
        Obj spark = add(newImage("pics/spark.png", 40, 40), 60 + 70 * i, 150 + 10 * i);
        spark->rotation = 25 * i;
        spark->alpha = 1 - 0.15 * i;
        spark->changesEveryFrame = true;
        add(newRect(15, 15, {1, 0, 0, 1}), 60 + 70 * i, 150 + 10 * i);  // over its middle
    }
    render();

    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("drawing", 0, 0, layout_.pixelWidth, layout_.pixelHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    auto shown = Picture::make(layout_.pixelWidth, layout_.pixelHeight);
    if (renderer) {
        SceneRenderer scene(renderer, pictures_.images, pictures_.fonts, pictures_.diagnostics);
        scene.draw(*stage_, layout_);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shown->rgba.data(), shown->width * 4), 0);
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_TRUE(renderer) << SDL_GetError();
    // The window's pixels have no opacity of their own.
    for (size_t i = 3; i < shown->rgba.size(); i += 4) shown->rgba[i] = picture_->rgba[i];
    EXPECT_EQ(testing::compare(*picture_, *shown).differing, 0) << testing::compare(*picture_, *shown);
}

TEST_F(RenderTest, TextsMeasureByLinesAndWrapAndDrawInsideTheirBox) {
    ASSERT_TRUE(fs::exists(shippedFont())) << "the content pack's text font: " << shippedFont();
    TextStyle style{"Test", 30, {1, 1, 1, 1}, 0, TextAlign::center};
    const Vec2 one = pictures_.fonts.measure(style, "Pigs love mud");
    const Vec2 two = pictures_.fonts.measure(style, "Pigs love\nmud");
    EXPECT_GT(one.x, 100);
    EXPECT_LT(two.x, one.x);
    EXPECT_NEAR(two.y / one.y, 2, 0.3);
    TextStyle wrapped = style;
    wrapped.wrapWidth = 120;
    const Vec2 w = pictures_.fonts.measure(wrapped, "Pigs love to cool off in the mud.");
    EXPECT_EQ(w.x, 120);
    EXPECT_GE(w.y, 2.5 * one.y);
    EXPECT_NEAR(pictures_.fonts.measure(wrapped, "").y, one.y, 0.3 * one.y);

    Obj text = add(newText("HELLO", style), 256, 192);
    EXPECT_DOUBLE_EQ(text->width(), pictures_.fonts.measure(style, "HELLO").x);
    render();
    const Bounds box = text->contentBounds();
    int lit = 0;
    for (double y = box.yMin; y < box.yMax; y += 0.5)
        for (double x = box.xMin; x < box.xMax; x += 0.5) lit += at(x, y).r > 128;
    EXPECT_GT(lit, 100);
    for (double x = 0; x < box.xMin - 1; x += 0.5) ASSERT_EQ(at(x, 192).r, 0) << "left of the text at x " << x;
}

// Sizes are kept as they are measured: measured again, or after texts of
// other styles, each is the size a library that never measured it finds.
// A font registered later measures anew.
TEST_F(RenderTest, TextsMeasuredAgainKeepTheSizeTheirStyleGives) {
    ASSERT_TRUE(fs::exists(shippedFont())) << "the content pack's text font: " << shippedFont();
    const TextStyle plain{"Test", 30, {1, 1, 1, 1}, 0, TextAlign::center};
    std::vector<std::pair<TextStyle, std::string>> texts;
    for (const char* text : {"Pigs love mud", "Pigs love to cool off in the mud.", "Hay\nbales", ""}) {
        texts.push_back({plain, text});
        TextStyle bigger = plain;
        bigger.size = 44;
        texts.push_back({bigger, text});
        TextStyle wrapped = plain;
        wrapped.wrapWidth = 120;
        texts.push_back({wrapped, text});
        TextStyle narrower = wrapped;
        narrower.wrapWidth = 70;
        texts.push_back({narrower, text});
        TextStyle left = wrapped;
        left.align = TextAlign::left;
        texts.push_back({left, text});
    }
    for (int round = 0; round < 2; ++round)
        for (const auto& [style, text] : texts) pictures_.fonts.measure(style, text);
    for (const auto& [style, text] : texts) {
        FontLibrary fresh(pictures_.registry, pictures_.diagnostics);
        const Vec2 expected = fresh.measure(style, text);
        const Vec2 kept = pictures_.fonts.measure(style, text);
        EXPECT_EQ(kept.x, expected.x) << text << " at " << style.size << ", wrapped at " << style.wrapWidth;
        EXPECT_EQ(kept.y, expected.y) << text << " at " << style.size << ", wrapped at " << style.wrapWidth;
    }

    FontRegistry later;
    FontLibrary library(later, pictures_.diagnostics);
    ::testing::internal::CaptureStderr();
    const Vec2 guessed = library.measure(plain, "Pigs love mud");  // no font yet
    ::testing::internal::GetCapturedStderr();
    later.add("Test", shippedFont());
    const Vec2 measured = library.measure(plain, "Pigs love mud");
    EXPECT_NE(measured.x, guessed.x);
    EXPECT_EQ(measured.x, pictures_.fonts.measure(plain, "Pigs love mud").x);
}

// A picture's texture goes once the last image object made with it is
// destroyed (or gone), and the next drawing did not show it. A texture kept
// still shows the picture as it was read, so a file changed on disk tells
// kept from freed.
// A picture of one colour everywhere, half transparent unless `opaque`.
void writeUniformPng(const fs::path& file, bool opaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 20, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = 40;
            p[1] = 160;
            p[2] = 220;
            p[3] = opaque ? 255 : 140;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

TEST_F(RenderTest, APictureOfOneColourIsHeldAsOneTexelAndDrawsAsTheWholePicture) {
    const fs::path seeThrough = pictures_.dir / "pics" / "uniform.png";
    writeUniformPng(seeThrough, false);
    writeUniformPng(pictures_.dir / "pics" / "uniformOpaque.png", true);
    const DecodedPicture small = decodePicture(seeThrough.string(), PictureUpload::visibleBox);
    ASSERT_TRUE(small.held);
    EXPECT_EQ(small.held->w * small.held->h, 1);
    EXPECT_EQ(small.box.w, 48);
    EXPECT_EQ(small.box.h, 20);
    const DecodedPicture whole = decodePicture(seeThrough.string(), PictureUpload::whole);
    ASSERT_TRUE(whole.held);
    EXPECT_EQ(whole.held->w, 48) << "the software renderer keeps the whole picture";
    // A picture that is not quite one colour keeps all of it.
    SDL_Surface* almost = IMG_Load(seeThrough.c_str());
    ASSERT_NE(almost, nullptr);
    static_cast<uint8_t*>(almost->pixels)[almost->pitch * 19 + 47 * 4] ^= 1;
    ASSERT_EQ(IMG_SavePNG(almost, (pictures_.dir / "pics" / "almost.png").c_str()), 0);
    SDL_FreeSurface(almost);
    const DecodedPicture notUniform = decodePicture((pictures_.dir / "pics" / "almost.png").string(), PictureUpload::visibleBox);
    ASSERT_TRUE(notUniform.held);
    EXPECT_EQ(notUniform.held->w, 48);

    // Over stripes, so a wrong colour or opacity shows: upright and enlarged, turned, mirrored,
    // faded and tinted, and across the screen's edge.
    for (int i = 0; i < 8; ++i) add(newRect(64, 384, {i / 7.0, 1 - i / 7.0, 0.5, 1}), 32 + 64 * i, 192);
    for (const char* file : {"pics/uniform.png", "pics/uniformOpaque.png"}) {
        const double row = file == std::string("pics/uniform.png") ? 0 : 180;
        add(newImage(file, 48, 20), 60, 60 + row)->xScale = 3.3;
        add(newImage(file, 48, 20), 200, 60 + row)->rotation = 27;
        add(newImage(file, 48, 20), 300, 60 + row)->xScale = -2;
        Obj faded = add(newImage(file, 48, 20), 400, 60 + row);
        faded->alpha = 0.6;
        faded->tint = {1, 0.4, 0.7, 1};
        add(newImage(file, 48, 20), 505, 130 + row)->yScale = 2.5;
    }
    testing::GlDrawing gl;
    TILLOWBY_NEED_GL(gl);
    RenderSettings wholePictures;
    wholePictures.visibleBoxesOnly = false;
    const auto full = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, wholePictures);
    const auto oneTexel = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {});
    ASSERT_TRUE(full && oneTexel);
    EXPECT_EQ(testing::compare(*full, *oneTexel).differing, 0) << testing::compare(*full, *oneTexel);
}

// Small pictures share one texture in the window: one freed while far off
// the screen gives up its place only, and the others still draw from it.
TEST_F(RenderTest, APictureFreedFromTheSharedTextureLeavesTheOthersDrawn) {
    writeSparkPng(pictures_.dir / "pics" / "spark.png");
    writePatternPng(pictures_.dir / "pics" / "pattern.png", false);
    add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
    add(newImage("pics/spark.png", 32, 32), 120, 100)->xScale = 2.5;
    Obj far = add(newImage("pics/pattern.png", 40, 30), 300, 200);
    testing::GlDrawing gl;
    TILLOWBY_NEED_GL(gl);
    // Drawn once where it shows, then far away for long enough to be freed.
    const auto later = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {}, 400,
                               [&](int n) {
                                   if (n == 1) far->x = 5000;
                               });
    const auto fresh = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {});
    ASSERT_TRUE(later && fresh);
    EXPECT_EQ(testing::compare(*fresh, *later).differing, 0) << testing::compare(*fresh, *later);
}

// On OpenGL the frame's drawing under its first particle goes to the driver
// ahead of the rest: the frame comes out as it does drawn in one go, its
// cached bottom, the pictures over it and the particles alike.
TEST_F(RenderTest, HandingTheDrawingUnderTheParticlesToTheDriverFirstLeavesTheFrameAsItWas) {
    writePatternPng(pictures_.dir / "pics" / "pattern.png", false);
    testing::GlDrawing gl;
    TILLOWBY_NEED_GL(gl);
    // A few particles go after one hand-over, hundreds in two halves.
    for (const int particles : {12, 240}) {
        SCOPED_TRACE(std::to_string(particles) + " particles");
        stage_ = newGroup();
        add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
        for (int i = 0; i < 5; ++i) add(newImage("pics/opaque.png", 60, 40), 60 + 90 * i, 90)->rotation = 10 * i;
        Obj moving = add(newImage("pics/pattern.png", 80, 60), 200, 250);
        std::vector<Obj> sparks;
        for (int i = 0; i < particles; ++i) {
            Obj spark = add(newImage("pics/spark.png", 40, 40), 40 + 38 * (i % 12), 120 + 17 * (i % 5) + i / 12);
            spark->changesEveryFrame = true;
            sparks.push_back(spark);
        }
        add(newRect(120, 30, {0.9, 0.9, 0.2, 0.8}), 400, 340);  // over the particles
        // Frames enough for the bottom to settle into the cache, the moving
        // picture and the particles changing in each.
        auto frame = [&](int n) {
            moving->x = 200 + 3 * n;
            for (size_t i = 0; i < sparks.size(); ++i) {
                sparks[i]->rotation = 7.0 * n + 30 * static_cast<double>(i);
                sparks[i]->alpha = 0.4 + 0.05 * static_cast<double>((n + i) % 10);
            }
        };
        RenderSettings handedOver, inOneGo;
        handedOver.flushBeforeChangingPictures = true;
        const auto flushed = gl.drawOnWindow(*stage_, layout_, pictures_.images, pictures_.fonts,
                                             pictures_.diagnostics, handedOver, 8, frame);
        const auto whole =
            gl.drawOnWindow(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, inOneGo, 8, frame);
        ASSERT_TRUE(flushed && whole);
        EXPECT_EQ(testing::compare(*whole, *flushed).differing, 0) << testing::compare(*whole, *flushed);
        const auto once = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, inOneGo);
        ASSERT_TRUE(once);
        EXPECT_LT(testing::compare(*once, *flushed).differingShare(), 0.001)
            << "not the scene drawn: " << testing::compare(*once, *flushed);
    }
}

// Each driver's measures run where its record chose them and nowhere else,
// on the same frames: the cache of the unchanged bottom and the hand-over of
// the drawing under the particles count their work.
TEST_F(RenderTest, EachDriversMeasuresRunWhereChosenAndNotElsewhere) {
    add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
    add(newImage("pics/opaque.png", 60, 40), 400, 300)->rotation = 10;
    Obj moving = add(newImage("pics/opaque.png", 60, 40), 200, 250);
    std::vector<Obj> sparks;
    for (int i = 0; i < 12; ++i) {
        Obj spark = add(newImage("pics/spark.png", 40, 40), 40 + 38 * i, 120);
        spark->changesEveryFrame = true;
        sparks.push_back(spark);
    }
    testing::GlDrawing gl;
    TILLOWBY_NEED_GL(gl);
    auto frame = [&](int n) {
        moving->x = 200 + 3 * n;
        for (Obj& spark : sparks) spark->rotation = 7.0 * n;
    };
    const struct {
        const char* glRenderer;
        bool multisampled;
    } drivers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},  // multisampling refused
        {"", false},  // not OpenGL
    };
    for (const auto& d : drivers) {
        const DriverMeasures measures = measuresFor(d.glRenderer).withMultisampling(d.multisampled);
        SCOPED_TRACE(std::string(d.glRenderer) + (d.multisampled ? ", multisampled" : ""));
        RenderSettings settings;
        measures.applyTo(settings);
        RenderWork work;
        const auto shown = gl.drawOnWindow(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics,
                                           settings, 8, frame, [&](const SceneRenderer& r) { work = r.work(); });
        ASSERT_TRUE(shown);
        EXPECT_EQ(work.framesFromCache > 0, measures.cacheLowerLayers) << work.framesFromCache;
        EXPECT_EQ(work.driverHandOvers > 0, measures.flushBeforeChangingPictures) << work.driverHandOvers;
        EXPECT_EQ(work.framesByAreas > 0, measures.redrawChangedAreas) << work.framesByAreas;
        EXPECT_EQ(work.framesByExactAreas > 0, measures.exactChangedAreas) << work.framesByExactAreas;
        if (measures.redrawChangedAreas) {
            // Over presents of a real window, what was kept of the last
            // frame and what was drawn again make the frame drawn whole.
            settings.redrawChangedAreas = false;
            const auto whole = gl.drawOnWindow(*stage_, layout_, pictures_.images, pictures_.fonts,
                                               pictures_.diagnostics, settings, 8, frame);
            ASSERT_TRUE(whole);
            EXPECT_EQ(testing::compare(*whole, *shown).differing, 0) << testing::compare(*whole, *shown);
        }
    }
}

// A masked group drawn opaque across the top of the window (a tray: a mask
// of one rectangle over a picture opaque in its upper part) is lifted into
// the cache above that band while a sticker moves under it, in a window as
// the game draws: the frames are those drawn without lifting.
TEST_F(RenderTest, ATraysOpaqueBandIsLiftedAboveWhatMovesUnderItInAWindow) {
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 40, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(s);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = static_cast<uint8_t>(x * 3), p[1] = 200, p[2] = static_cast<uint8_t>(y * 5);
                p[3] = y < 30 ? 255 : (x % 8 < 4 ? 0 : 200);  // a shaped lower edge
            }
        ASSERT_EQ(IMG_SavePNG(s, (pictures_.dir / "pics" / "trayBand.png").c_str()), 0);
        SDL_FreeSurface(s);
    }
    add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
    add(newImage("pics/opaque.png", 60, 40), 400, 300)->rotation = 10;
    Obj moving = add(newImage("pics/framed.png", 120, 160), 200, 120);
    Obj tray = add(newGroup(), 256, 40);
    tray->mask = Mask{"pics/rectangle.png", 900, 260};
    tray->insert(newImage("pics/trayBand.png", 700, 200));
    Obj slot = newImage("pics/opaque.png", 40, 40);
    slot->x = 80;
    slot->y = -20;
    tray->insert(slot);
    add(newRect(512, 40, {0.1, 0.1, 0.3, 0.75}), 256, 20);  // a bar over it
    testing::GlDrawing gl;
    TILLOWBY_NEED_GL(gl);
    auto frame = [&](int n) {
        moving->rotation = 3.0 * n;
        moving->y = 120 - (n % 15) * 4;
    };
    int split = 0;
    RenderSettings noLifting;
    noLifting.liftClearItems = false;
    const auto lifted = gl.drawOnWindow(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {},
                                        24, frame, [&](const SceneRenderer& r) { split += r.cacheStats().splitItem; });
    const auto inOrder =
        gl.drawOnWindow(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, noLifting, 24, frame);
    ASSERT_TRUE(lifted && inOrder);
    EXPECT_GT(split, 10) << "frames with the tray lifted above its band";
    EXPECT_EQ(testing::compare(*inOrder, *lifted).differing, 0) << testing::compare(*inOrder, *lifted);
}

TEST_F(RenderTest, APictureIsFreedOnceNoImageObjectShowsIt) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, layout_.pixelWidth, layout_.pixelHeight, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    RenderSettings settings;
    settings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
    SceneRenderer scene(renderer, pictures_.images, pictures_.fonts, pictures_.diagnostics, settings);
    // Objects made while pictures are held back are counted without being prepared.
    bool noting = false;
    setImageObserver([&](const std::string& path) {
        if (noting) scene.noteImage(path);
        else scene.prepareImage(path);
    });
    setImageReleaseObserver([&](const std::string& path) { scene.releaseImage(path); });
    auto drawnAt = [&](double x, double y) {
        scene.draw(*stage_, layout_);
        const int px = static_cast<int>(layout_.originX + x * layout_.contentScale);
        const int py = static_cast<int>(layout_.originY + y * layout_.contentScale);
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + py * surface->pitch + px * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    const fs::path file = pictures_.dir / "pics" / "twoColour.png";
    const std::string original = pictures_.dir / "pics" / "original.png";
    fs::copy_file(file, original);

    enum class End { destroyed, dropped, destroyedAndMadeAgain, oneOfTwoDestroyed };
    const struct {
        End end;
        bool freed;
        const char* what;
        bool firstNoted = false;
    } cases[] = {
        {End::destroyed, true, "the only object destroyed"},
        {End::dropped, true, "the only object dropped without being destroyed"},
        {End::destroyedAndMadeAgain, false, "destroyed and made again before the drawing"},
        {End::oneOfTwoDestroyed, false, "another object still shows it"},
        {End::destroyed, true, "the only object, made while pictures were held back, destroyed", true},
    };
    for (const auto& c : cases) {
        fs::copy_file(original, file, fs::copy_options::overwrite_existing);
        noting = c.firstNoted;
        Obj first = add(newImage("pics/twoColour.png", 100, 50), 100, 100);
        noting = false;
        Obj second = c.end == End::oneOfTwoDestroyed ? add(newImage("pics/twoColour.png", 100, 50), 300, 100) : nullptr;
        expectColour(drawnAt(75, 100), kBlue, c.what);
        Obj again;
        switch (c.end) {
            case End::destroyed:
            case End::oneOfTwoDestroyed:
                first->destroy();
                break;
            case End::dropped:
                first->detach();
                first.reset();
                break;
            case End::destroyedAndMadeAgain:
                first->destroy();
                again = add(newImage("pics/twoColour.png", 100, 50), 100, 300);
                break;
        }
        drawnAt(75, 100);
        writeHalfMaskPng(file, false);  // white on the left half now
        if (!again) again = add(newImage("pics/twoColour.png", 100, 50), 100, 300);
        expectColour(drawnAt(75, 300), c.freed ? kWhite : kBlue, c.what);
        again->destroy();
        if (second) second->destroy();
        drawnAt(75, 100);
    }
    setImageObserver(nullptr);
    setImageReleaseObserver(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A mask whose picture was read ahead draws as one read at its first drawing,
// whether that drawing waits for the read or drawings before it put it up;
// one prepared and never drawn goes with the renderer.
TEST_F(RenderTest, AMaskPreparedAheadDrawsAsOneReadWhenDrawn) {
    auto drawn = [&](bool prepared, bool idleFirst = false) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, layout_.pixelWidth, layout_.pixelHeight, 32,
                                                              SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        RenderSettings settings;
        settings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
        std::vector<uint8_t> pixels;
        {
            SceneRenderer scene(renderer, pictures_.images, pictures_.fonts, pictures_.diagnostics, settings);
            if (prepared) {
                scene.prepareMask("pics/halfByBrightness.png");
                scene.prepareMask("pics/halfByBrightness.png");  // once is enough
                scene.prepareMask("pics/rectangle.png");         // never drawn
            }
            if (idleFirst) {
                const Obj nothing = newGroup();
                for (int f = 0; f < 20; ++f) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    scene.draw(*nothing, layout_);
                }
            }
            scene.draw(*stage_, layout_);
            const auto* p = static_cast<const uint8_t*>(surface->pixels);
            pixels.assign(p, p + static_cast<size_t>(surface->pitch) * surface->h);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        return pixels;
    };
    add(newRect(400, 300, {0.25, 0.25, 0.25, 1}), 200, 150);
    Obj square = add(newRect(40, 40), 100, 100);
    square->rotation = 30;
    square->mask = Mask{"pics/halfByBrightness.png", 40, 40, 0, 0, 1, 1, 0};
    const std::vector<uint8_t> whenDrawn = drawn(false), ahead = drawn(true), upAhead = drawn(true, true);
    ASSERT_FALSE(whenDrawn.empty());
    EXPECT_TRUE(whenDrawn == ahead);
    EXPECT_TRUE(whenDrawn == upAhead);
    render();
    expectColour(at(90, 100), kWhite, "the mask's shown half", 1);
}

TEST_F(RenderTest, SavedPngHoldsThePicture) {
    add(newRect(512, 384, {0, 1, 0, 1}), 256, 192);
    add(newRect(100, 100, {1, 0, 0, 0.5}), 50, 50);
    render();
    const fs::path file = pictures_.dir / "shot.png";
    ASSERT_TRUE(savePng(*picture_, file.string()));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 1024);
    EXPECT_EQ(rgba->h, 768);
    const auto* p = static_cast<const uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(rgba->pitch);
    auto pixelAt = [&](int x, int y) { return Rgba{p[y * row + x * 4], p[y * row + x * 4 + 1], p[y * row + x * 4 + 2], p[y * row + x * 4 + 3]}; };
    expectColour(pixelAt(20, 20), {128, 128, 0, 255}, "half red over green", 2);
    expectColour(pixelAt(600, 600), kGreen, "green");
    EXPECT_EQ(pixelAt(600, 600).a, 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

// A large mask is read a strip of rows at a time: its coverage, from a
// palette picture here, and its one full rectangle come out as from the
// whole picture, across the strips' seams.
TEST_F(RenderTest, ALargeMaskReadInStripsKeepsItsCoverageAndRectangle) {
    constexpr int kW = 1200, kH = 240;  // about 54 rows a strip
    auto writeIndexed = [&](const fs::path& file, auto greyAt) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 8, SDL_PIXELFORMAT_INDEX8);
        ASSERT_TRUE(s);
        SDL_Color greys[256];
        for (int g = 0; g < 256; ++g) greys[g] = {static_cast<Uint8>(g), static_cast<Uint8>(g), static_cast<Uint8>(g), 255};
        SDL_SetPaletteColors(s->format->palette, greys, 0, 256);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = greyAt(x, y);
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
    };
    writeIndexed(pictures_.dir / "pics" / "bands.png", [](int, int y) { return static_cast<uint8_t>(y / 40 * 50); });
    writeIndexed(pictures_.dir / "pics" / "wideRectangle.png", [](int x, int y) {
        return static_cast<uint8_t>(x >= 100 && x < 1100 && y >= 30 && y < 210 ? 255 : 0);
    });

    // Six bands 40 rows tall, shown at a third of a pixel a texel.
    Obj white = add(newRect(400, 80, {1, 1, 1, 1}), 256, 192);
    white->mask = Mask{"pics/bands.png", 400, 80};
    render();
    for (int band = 0; band < 6; ++band) {
        const double y = 192 - 40 + (band * 40 + 20) / 3.0;
        for (double x : {100.0, 256.0, 400.0})
            expectColour(at(x, y), {static_cast<uint8_t>(band * 50), static_cast<uint8_t>(band * 50),
                                    static_cast<uint8_t>(band * 50), 255},
                         "band " + std::to_string(band) + " at " + std::to_string(x), 1);
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    std::string error;
    const MaskCoverage wide =
        loadMaskCoverage(renderer, pictures_.images.fileFor("pics/wideRectangle.png"), true, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(wide.coverage.texture && wide.inverse.texture);
    EXPECT_TRUE(wide.rectangle.x == 100 && wide.rectangle.y == 30 && wide.rectangle.w == 1000 && wide.rectangle.h == 180)
        << wide.rectangle.x << "," << wide.rectangle.y << " " << wide.rectangle.w << "x" << wide.rectangle.h;
    const MaskCoverage bands = loadMaskCoverage(renderer, pictures_.images.fileFor("pics/bands.png"), false, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(SDL_RectEmpty(&bands.rectangle));
    for (const MaskCoverage* m : {&wide, &bands})
        for (SDL_Texture* t : {m->coverage.texture, m->inverse.texture})
            if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A capture's pixels stay in its renderer until asked for; one that
// outlives its renderer has them read back first, and nothing dangles.
// In an OpenGL window a capture's drawing is started, not waited for: shown
// after its pictures were freed and what it shows changed, it is still the
// screen as it was when captured.
TEST_F(RenderTest, AWindowsCaptureShowsTheScreenAsItWasWhenCaptured) {
    writePatternPng(pictures_.dir / "pics" / "framed.png", false);
    Obj backdrop = add(newRect(512, 384, {0.2, 0.5, 0.3, 1}), 256, 192);
    Obj twoColour = add(newImage("pics/twoColour.png", 100, 50), 150, 120);
    Obj framed = add(newImage("pics/framed.png", 120, 90), 330, 230);
    framed->rotation = 20;
    testing::GlDrawing gl;
    TILLOWBY_NEED_GL(gl);
    const auto expected = gl.draw(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {});
    const double w = layout_.pixelWidth / layout_.contentScale, h = layout_.pixelHeight / layout_.contentScale;
    const auto shown = gl.drawWith(layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, {},
                                   [&](SceneRenderer& scene) {
                                       for (const char* file : {"pics/twoColour.png", "pics/framed.png"})
                                           scene.prepareImage(file);
                                       scene.draw(*stage_, layout_);
                                       auto picture = scene.capture(*stage_, layout_);
                                       ASSERT_TRUE(picture);
                                       // Its pictures go and what it showed changes.
                                       twoColour->destroy();
                                       framed->destroy();
                                       for (const char* file : {"pics/twoColour.png", "pics/framed.png"})
                                           scene.releaseImage(file);
                                       backdrop->fill = {0, 0, 1, 1};
                                       scene.draw(*stage_, layout_);
                                       Obj still = newGroup();
                                       Obj snapshot = newSnapshot(picture, w, h);
                                       snapshot->x = w / 2 - layout_.originX / layout_.contentScale;
                                       snapshot->y = h / 2 - layout_.originY / layout_.contentScale;
                                       still->insert(snapshot);
                                       scene.draw(*still, layout_);
                                   });
    ASSERT_TRUE(expected && shown);
    const auto difference = testing::compare(*expected, *shown);
    EXPECT_EQ(difference.differing, 0) << difference;
}

TEST_F(RenderTest, ACaptureKeepsItsPixelsWhenItsRendererGoes) {
    add(newRect(100, 60, {1, 0, 0, 1}), 100, 100);
    render();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, layout_.pixelWidth, layout_.pixelHeight, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    auto scene = std::make_unique<SceneRenderer>(renderer, pictures_.images, pictures_.fonts, pictures_.diagnostics);
    const auto shown = scene->capture(*stage_, layout_);
    scene->capture(*stage_, layout_);  // dropped at once: its texture goes with it
    ASSERT_TRUE(shown && shown->held);
    EXPECT_TRUE(shown->rgba.empty());
    scene.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    EXPECT_EQ(shown->pixels(), picture_->rgba);
}

}  // namespace
}  // namespace tb
