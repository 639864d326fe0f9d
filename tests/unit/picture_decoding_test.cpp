// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures prepared ahead are decoded by worker threads and uploaded later:
// a drawing still shows every one of them exactly as a drawing that loads
// them itself, and a file that cannot be read is reported once.
#include <algorithm>
#include <set>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL_image.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "platform/render/decode_pool.h"
#include "platform/render/png_rows.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/textures.h"
#include "support/hostile_pictures.h"
#include "support/picture_folder.h"
#include "support/picture_difference.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 24;

// Picture `i`: 48 x 36 (or larger), a colour ramp of its own inside a
// transparent frame whose width depends on `i`, half transparent on the
// ramp's outer ring.
void writePicture(const fs::path& file, int i, int w = 48, int h = 36) {
    const int margin = 2 + i % 7;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const bool inside = x >= margin && x < w - margin && y >= margin && y < h - margin;
            const bool ring = inside && (x == margin || y == margin || x == w - margin - 1 || y == h - margin - 1);
            p[0] = static_cast<uint8_t>(x * 5 + i * 9);
            p[1] = static_cast<uint8_t>(y * 7 + i * 3);
            p[2] = static_cast<uint8_t>(255 - i * 10);
            p[3] = !inside ? 0 : ring ? 128 : 255;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

std::string pictureName(int i) { return "pics/p" + std::to_string(i) + ".png"; }

class PictureDecodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kPictures; ++i) writePicture(pictures_.dir / pictureName(i), i);
        writePicture(pictures_.dir / "pics" / "big.png", 3, 600, 400);  // uploaded in several strips
        std::ofstream(pictures_.dir / "pics" / "broken.png") << "not a picture at all";
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, layout_.pixelWidth, layout_.pixelHeight, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface_);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_TRUE(renderer_);
        freshRenderer();
    }
    void freshRenderer(double uploadBudgetMs = 3) {
        RenderSettings settings;
        settings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
        settings.uploadBudgetMs = uploadBudgetMs;
        scene_ = std::make_unique<SceneRenderer>(renderer_, pictures_.images, pictures_.fonts, pictures_.diagnostics, settings);
        stage_ = newGroup();
    }
    void TearDown() override {
        scene_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // Every picture in a grid over a large one, each prepared as its object is made.
    void addAllPictures(bool prepare) {
        Obj big = newImage("pics/big.png", 300, 200);
        big->x = 256;
        big->y = 192;
        stage_->insert(big);
        if (prepare) scene_->prepareImage("pics/big.png");
        for (int i = 0; i < kPictures; ++i) {
            Obj o = newImage(pictureName(i), 48, 36);
            o->x = 40 + (i % 8) * 60;
            o->y = 40 + (i / 8) * 60;
            o->xScale = o->yScale = 1.2;
            o->rotation = i * 7;
            stage_->insert(o);
            if (prepare) scene_->prepareImage(pictureName(i));
        }
    }

    std::shared_ptr<Picture> draw() {
        scene_->draw(*stage_, layout_);
        SDL_RenderFlush(renderer_);
        auto picture = Picture::make(surface_->w, surface_->h);
        for (int y = 0; y < surface_->h; ++y)
            std::memcpy(picture->rgba.data() + static_cast<size_t>(y) * surface_->w * 4,
                        static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                        static_cast<size_t>(surface_->w) * 4);
        return picture;
    }

    // The same stage drawn by a renderer that loads every picture as it draws it.
    std::shared_ptr<Picture> drawnDirectly() {
        RenderSettings settings;
        settings.surfaceFormat = SDL_PIXELFORMAT_RGBA32;
        return renderToPicture(*stage_, layout_, pictures_.images, pictures_.fonts, pictures_.diagnostics, settings);
    }

    ScreenLayout layout_ = layoutScreen(1024, 768);
    testing::PictureFolder pictures_{"tillowby-decoding", layout_.imageSuffix};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    Obj stage_;
};

// Drawn in the frame they are prepared in (each waited for), after a few idle
// frames that put a strip of one in each (the rest waited for), or after
// enough idle frames to upload them all: the same picture as loading them in
// the drawing itself.
TEST_F(PictureDecodingTest, PreparedPicturesAreAllDrawnHoweverSoonTheyAreShown) {
    struct Case {
        const char* when;
        int idleFramesFirst;
        double uploadBudgetMs;
        bool bigOneAhead = false;  // prepared and decoded before the idle frames
    };
    for (const Case& c : {Case{"drawn at once", 0, 3}, Case{"drawn after idle frames", 30, 3},
                          Case{"drawn while one is half uploaded", 2, 0, true},
                          Case{"drawn after every upload", 200, 0}}) {
        SCOPED_TRACE(c.when);
        freshRenderer(c.uploadBudgetMs);
        Obj idle = newGroup();
        auto idleFrames = [&] {
            for (int f = 0; f < c.idleFramesFirst; ++f) scene_->draw(*idle, layout_);
        };
        if (c.bigOneAhead) {
            scene_->prepareImage("pics/big.png");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a worker decodes it meanwhile
            idleFrames();
            addAllPictures(true);  // prepared again while it goes up
        } else {
            addAllPictures(true);
            idleFrames();
        }
        const auto drawn = draw();
        const auto direct = drawnDirectly();
        const testing::PictureDifference d = testing::compare(*direct, *drawn);
        EXPECT_EQ(d.differing, 0) << d;
        long lit = 0;
        for (size_t i = 0; i < drawn->rgba.size(); i += 4) lit += drawn->rgba[i] || drawn->rgba[i + 1];
        EXPECT_GT(lit, kPictures * 48 * 36 / 2) << "the pictures are drawn at all";
    }
}

// A large picture left unseen for a while, hidden or under an opaque cover,
// has its texture freed (a new file under its name shows once it is seen
// again), a small one keeps it, and so does one only moved out of the
// screen, which may come back in any frame; an object about to be shown gets
// its freed pictures prepared again, from the file as it was then. Pictures
// of any size more than a screen outside it are freed too, and read again as
// they come within a screen of it, before they scroll in.
TEST_F(PictureDecodingTest, LargePicturesUnseenForAWhileAreFreedAndPreparedAgainWhenAboutToBeShown) {
    const fs::path largeFile = pictures_.dir / "pics" / "large.png";
    const fs::path smallFile = pictures_.dir / "pics" / "small.png";
    enum class Unseen { hidden, covered, offScreen, farOffScreen, farThenNear };
    const struct {
        Unseen how;
        bool preparedAhead;
        const char* what;
    } cases[] = {
        {Unseen::hidden, false, "hidden"},
        {Unseen::covered, false, "under an opaque cover"},
        {Unseen::hidden, true, "hidden, prepared ahead of showing"},
        {Unseen::covered, true, "under an opaque cover, prepared ahead of showing"},
        {Unseen::offScreen, false, "out of the screen, within a screen of it"},
        {Unseen::farOffScreen, false, "far out of the screen"},
        {Unseen::farThenNear, false, "far out of the screen, then within a screen of it before scrolling in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshRenderer();
        writePicture(largeFile, 1, 600, 400);
        writePicture(smallFile, 1);
        Obj large = newImage("pics/large.png", 300, 200);
        large->x = 200;
        large->y = 150;
        stage_->insert(large);
        Obj small = newImage("pics/small.png", 48, 36);
        small->x = 450;
        small->y = 300;
        stage_->insert(small);
        Obj cover = newRect(512, 384, {0.2, 0.3, 0.4, 1});
        cover->x = 256;
        cover->y = 192;
        draw();
        if (c.how == Unseen::hidden) large->alpha = small->alpha = 0;
        else if (c.how == Unseen::covered) stage_->insert(cover);
        else large->x = small->x = c.how == Unseen::offScreen ? 700 : 3000;
        for (int f = 0; f < 200; ++f) scene_->draw(*stage_, layout_);

        writePicture(largeFile, 5, 600, 400);
        writePicture(smallFile, 5);
        if (c.how == Unseen::farThenNear) {
            large->x = small->x = 700;
            for (int f = 0; f < 3; ++f) scene_->draw(*stage_, layout_);
            // Workers read the pack's files: done with what was prepared, they have read it.
            scene_->finishPreparing();
            writePicture(largeFile, 6, 600, 400);  // too late: read as they came near
            writePicture(smallFile, 6);
        }
        if (c.preparedAhead) {
            scene_->prepareShown(c.how == Unseen::hidden ? *large : *stage_);
            scene_->finishPreparing();
            writePicture(largeFile, 6, 600, 400);  // too late: the file was read
        }
        if (c.how == Unseen::hidden) large->alpha = small->alpha = 1;
        else if (c.how == Unseen::covered) cover->detach();
        else large->x = 200, small->x = 450;
        const auto drawn = draw();
        const bool far = c.how == Unseen::farOffScreen || c.how == Unseen::farThenNear;
        writePicture(largeFile, c.how == Unseen::offScreen ? 1 : 5, 600, 400);
        writePicture(smallFile, far ? 5 : 1);  // elsewhere its texture was kept
        const auto expected = drawnDirectly();
        const testing::PictureDifference d = testing::compare(*expected, *drawn);
        EXPECT_EQ(d.differing, 0) << d;
    }
}

// A small picture asked for while all its objects lie far outside the
// screen, shown or not, is let go before it is uploaded (or even read), and
// read as it comes within a screen of the screen, before it scrolls in; one
// also shown near the screen, or a large one, goes up as it was.
TEST_F(PictureDecodingTest, SmallPicturesAskedForFarOutsideTheScreenWaitUntilTheyComeNear) {
    const fs::path file = pictures_.dir / "pics" / "small.png";
    const struct {
        bool alsoNear, large, hidden;
        int shown;  // the file's version it shows once scrolled in
        const char* what;
    } cases[] = {
        {false, false, false, 5, "far out"},
        {false, false, true, 5, "far out and hidden"},
        {true, false, false, 1, "far out, and hidden near the screen too"},
        {false, true, false, 1, "far out but large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshRenderer();
        writePicture(file, 1);
        const double size = c.large ? 600 : 48;
        Obj far = newImage("pics/small.png", size, size * 0.75);
        far->x = 3000;
        far->y = 300;
        far->isVisible = !c.hidden;
        stage_->insert(far);
        scene_->prepareImage("pics/small.png");
        if (c.alsoNear) {
            Obj nearCopy = newImage("pics/small.png", 48, 36);
            nearCopy->x = 300;
            nearCopy->y = 300;
            nearCopy->alpha = 0;
            stage_->insert(nearCopy);
            scene_->prepareImage("pics/small.png");
        }
        for (int f = 0; f < 2000 && scene_->preparing("pics/small.png"); ++f) scene_->draw(*stage_, layout_);
        writePicture(file, 5);
        far->isVisible = true;
        far->x = 700;  // within a screen of it
        for (int f = 0; f < 3; ++f) scene_->draw(*stage_, layout_);
        for (int f = 0; f < 2000 && scene_->preparing("pics/small.png"); ++f) scene_->draw(*stage_, layout_);
        writePicture(file, 6);  // too late: read as it came near, or long before
        far->x = 450;
        const auto drawn = draw();
        EXPECT_EQ(scene_->pictureWork().waitedPictures + scene_->pictureWork().loadedPictures, 0)
            << "ready before it scrolled in";
        writePicture(file, c.shown);
        const auto expected = drawnDirectly();
        const testing::PictureDifference d = testing::compare(*expected, *drawn);
        EXPECT_EQ(d.differing, 0) << d;
    }
}

// Pictures set aside go at the end of the first drawing that leaves them
// out, small or large (a new file under their name shows once they are seen
// again), even just off the screen, where pictures are otherwise kept for
// scrolling in; they are prepared again when about to be shown, so the
// drawing that shows them again loads none itself; while drawings still
// show them, they stay.
TEST_F(PictureDecodingTest, PicturesSetAsideGoOnceADrawingLeavesThemOut) {
    const fs::path largeFile = pictures_.dir / "pics" / "large.png";
    const fs::path smallFile = pictures_.dir / "pics" / "small.png";
    enum class Covered { whenSetAside, aDrawingLater, movedJustOff, never };
    for (const Covered covered : {Covered::whenSetAside, Covered::aDrawingLater, Covered::movedJustOff, Covered::never}) {
        SCOPED_TRACE(covered == Covered::whenSetAside    ? "covered when set aside"
                     : covered == Covered::aDrawingLater ? "covered a drawing after it was set aside"
                     : covered == Covered::movedJustOff  ? "moved just off the screen when set aside"
                                                         : "never covered");
        freshRenderer();
        writePicture(largeFile, 1, 600, 400);
        writePicture(smallFile, 1);
        Obj backdrop = newGroup();
        stage_->insert(backdrop);
        Obj large = newImage("pics/large.png", 300, 200);
        large->x = 200;
        large->y = 150;
        backdrop->insert(large);
        Obj small = newImage("pics/small.png", 48, 36);
        small->x = 450;
        small->y = 300;
        backdrop->insert(small);
        Obj cover = newRect(512, 384, {0.2, 0.3, 0.4, 1});
        cover->x = 256;
        cover->y = 192;
        draw();
        if (covered == Covered::whenSetAside) stage_->insert(cover);
        scene_->setAside(*backdrop);
        if (covered == Covered::movedJustOff) backdrop->x = 700;  // within a screen of it
        draw();
        if (covered == Covered::aDrawingLater) {
            stage_->insert(cover);
            draw();
        }
        // Files read again only if their pictures went.
        writePicture(largeFile, 5, 600, 400);
        writePicture(smallFile, 5);
        draw();
        if (covered != Covered::never) {
            scene_->prepareShown(*stage_);
            scene_->finishPreparing();
            cover->detach();
            backdrop->x = 0;
        }
        const auto drawn = draw();
        EXPECT_EQ(scene_->pictureWork().loadedPictures, 0);
        if (covered == Covered::never) {
            writePicture(largeFile, 1, 600, 400);  // kept as drawn at first
            writePicture(smallFile, 1);
        }
        const auto expected = drawnDirectly();
        const testing::PictureDifference d = testing::compare(*expected, *drawn);
        EXPECT_EQ(d.differing, 0) << d;
    }
}

// A picture whose last object goes while it is still being prepared (no
// worker started on it, or one has decoded it, small or large) is let go, not
// put up and kept: a new file under its name shows once an object shows it
// again. Prepared again before it comes out, it is kept as prepared.
TEST_F(PictureDecodingTest, APictureWhoseObjectsGoWhilePreparedIsLetGo) {
    const struct {
        const char* name;
        int width, height;
        bool decodedFirst, preparedAgain;
        const char* what;
    } cases[] = {
        {"pics/large.png", 600, 400, false, false, "large, released at once"},
        {"pics/large.png", 600, 400, true, false, "large, released once decoded"},
        {"pics/small.png", 48, 36, true, false, "small, released once decoded"},
        {"pics/large.png", 600, 400, true, true, "large, released and prepared again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshRenderer();
        const fs::path file = pictures_.dir / c.name;
        writePicture(file, 1, c.width, c.height);
        scene_->prepareImage(c.name);
        if (c.decodedFirst) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a worker's, waiting for its upload
        }
        scene_->releaseImage(c.name);
        draw();
        if (c.preparedAgain) scene_->prepareImage(c.name);
        for (int f = 0; f < 200 && scene_->preparing(c.name); ++f) draw();
        EXPECT_FALSE(scene_->preparing(c.name));
        writePicture(file, 5, c.width, c.height);
        Obj o = newImage(c.name, 300, 200);
        o->x = 256;
        o->y = 192;
        stage_->insert(o);
        const auto drawn = draw();
        if (c.preparedAgain) writePicture(file, 1, c.width, c.height);  // what was prepared shows
        const testing::PictureDifference d = testing::compare(*drawnDirectly(), *drawn);
        EXPECT_EQ(d.differing, 0) << d;
    }
}

// A picture prepared ahead of its object stands for no object: once the
// object made for it goes, the next drawing that leaves it out frees it (a
// new file under its name shows), as it would without the head start.
TEST_F(PictureDecodingTest, APicturePreparedAheadGoesWithTheObjectMadeForIt) {
    const fs::path file = pictures_.dir / "pics" / "large.png";
    writePicture(file, 1, 600, 400);
    scene_->prepareAhead("pics/large.png");
    Obj o = newImage("pics/large.png", 300, 200);
    o->x = 256;
    o->y = 192;
    stage_->insert(o);
    scene_->prepareImage("pics/large.png");  // as making the object does
    draw();
    o->detach();
    scene_->releaseImage("pics/large.png");
    draw();
    writePicture(file, 5, 600, 400);
    Obj again = newImage("pics/large.png", 300, 200);
    again->x = 256;
    again->y = 192;
    stage_->insert(again);
    const auto drawn = draw();
    EXPECT_EQ(scene_->pictureWork().loadedPictures, 1);
    const testing::PictureDifference d = testing::compare(*drawnDirectly(), *drawn);
    EXPECT_EQ(d.differing, 0) << d;
}

// Set aside and then named to be shown again, pictures stay, though a
// drawing leaves them out meanwhile.
TEST_F(PictureDecodingTest, PicturesSetAsideAndThenShownAgainStay) {
    writePicture(pictures_.dir / "pics" / "large.png", 1, 600, 400);
    Obj large = newImage("pics/large.png", 300, 200);
    large->x = 200;
    large->y = 150;
    stage_->insert(large);
    draw();
    scene_->setAside(*large);
    scene_->prepareShown(*large);
    large->isVisible = false;
    draw();
    writePicture(pictures_.dir / "pics" / "large.png", 5, 600, 400);
    large->isVisible = true;
    const auto drawn = draw();
    EXPECT_EQ(scene_->pictureWork().loadedPictures, 0);
    writePicture(pictures_.dir / "pics" / "large.png", 1, 600, 400);
    const testing::PictureDifference d = testing::compare(*drawnDirectly(), *drawn);
    EXPECT_EQ(d.differing, 0) << d;
}

// Prepared many times and drawn over many frames, a missing file and a file
// that does not decode are each reported once and draw nothing.
TEST_F(PictureDecodingTest, UnreadablePicturesAreReportedOnce) {
    for (const char* name : {"pics/missing.png", "pics/broken.png"}) {
        Obj o = newImage(name, 48, 36);
        o->x = o->y = 100;
        stage_->insert(o);
    }
    ::testing::internal::CaptureStderr();
    for (int f = 0; f < 5; ++f) {
        scene_->prepareImage("pics/missing.png");
        scene_->prepareImage("pics/broken.png");
        draw();
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = printed.find(what); at != std::string::npos; at = printed.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Missing picture: pics/missing.png"), 1) << printed;
    EXPECT_EQ(count("Cannot read picture " + (pictures_.dir / "pics" / "broken.png").string()), 1) << printed;
    const auto drawn = draw();
    for (size_t i = 0; i < drawn->rgba.size(); i += 4)
        ASSERT_EQ(drawn->rgba[i] | drawn->rgba[i + 1] | drawn->rgba[i + 2], 0) << "pixel " << i / 4;
}

// A picture whose objects go and come back is read again each time (it may
// have been replaced), but what is wrong with it is told once.
TEST_F(PictureDecodingTest, APictureRefusedIsToldOnceAsItsObjectsComeAndGo) {
    std::ofstream(pictures_.dir / "pics" / "huge.png", std::ios::binary)
        << testing::pngClaiming(60000, 60000, testing::PngColour::grey);
    ::testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round) {
        scene_->prepareImage("pics/huge.png");
        Obj o = newImage("pics/huge.png", 48, 36);
        stage_->insert(o);
        draw();
        o->destroy();
        scene_->releaseImage("pics/huge.png");
        draw();
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const std::string line = "textures: Cannot read picture " + (pictures_.dir / "pics" / "huge.png").string() +
                             ": its header claims 60000 x 60000 pixels";
    size_t n = 0;
    for (size_t at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1)) ++n;
    EXPECT_EQ(n, 1u) << printed;
}

// A mask file that does not decode, read ahead or at its first drawing,
// hides what it masks and is reported once.
TEST_F(PictureDecodingTest, UnreadableMasksHideWhatTheyMaskAndAreReportedOnce) {
    std::ofstream(pictures_.dir / "pics" / "brokenAhead.png") << "not a mask at all";
    std::ofstream(pictures_.dir / "pics" / "brokenLater.png") << "\x89PNG\r\n\x1a\n and then nothing";
    for (const char* mask : {"pics/brokenAhead.png", "pics/brokenLater.png"}) {
        Obj o = newRect(120, 90, {1, 1, 1, 1});
        o->x = o->y = 150;
        o->mask = Mask{mask, 120, 90};
        stage_->insert(o);
    }
    ::testing::internal::CaptureStderr();
    scene_->prepareMask("pics/brokenAhead.png");
    for (int f = 0; f < 5; ++f) draw();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    for (const char* name : {"brokenAhead.png", "brokenLater.png"}) {
        const std::string line = "masks: Cannot read mask " + (pictures_.dir / "pics" / name).string();
        size_t n = 0;
        for (size_t at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1)) ++n;
        EXPECT_EQ(n, 1u) << name << ": " << printed;
    }
    const auto drawn = draw();
    for (size_t i = 0; i < drawn->rgba.size(); i += 4)
        ASSERT_EQ(drawn->rgba[i] | drawn->rgba[i + 1] | drawn->rgba[i + 2], 0) << "pixel " << i / 4;
}

// A released mask goes at the end of the first drawing that does not draw
// through it (a new file under its name shows once a mask of it comes
// back), and a group holding nothing but groups draws nothing through it;
// while something is still drawn through it, it stays as it was read.
TEST_F(PictureDecodingTest, AReleasedMaskGoesOnceNothingIsDrawnThroughIt) {
    const fs::path file = pictures_.dir / "pics" / "mask.png";
    for (const bool emptied : {true, false}) {
        SCOPED_TRACE(emptied ? "its group left holding an empty group" : "still drawn through");
        freshRenderer();
        writePicture(file, 1, 120, 90);
        Obj group = newGroup();
        group->x = group->y = 150;
        group->mask = Mask{"pics/mask.png", 120, 90};
        stage_->insert(group);
        Obj inner = newGroup();
        group->insert(inner);
        Obj shape = newRect(120, 90, {1, 1, 1, 1});
        group->insert(shape);
        draw();
        scene_->releaseMask("pics/mask.png");
        if (emptied) shape->detach();
        draw();
        writePicture(file, 5, 120, 90);
        if (emptied) group->insert(shape);
        const auto drawn = draw();
        if (!emptied) writePicture(file, 1, 120, 90);  // what was read shows
        const testing::PictureDifference d = testing::compare(*drawnDirectly(), *drawn);
        EXPECT_EQ(d.differing, 0) << d;
    }
}

// A renderer dropped while its workers still have pictures to decode stops
// them and frees what they made.
TEST_F(PictureDecodingTest, ARendererGoesWhileItsPicturesAreDecoding) {
    addAllPictures(true);
    scene_.reset();
    SUCCEED();
}

// Held to its visible box, a decoded picture is the box cut from the whole
// decoded picture, one transparent texel around it.
TEST(DecodePicture, TheVisibleBoxIsCutFromTheWholePicture) {
    const fs::path file = fs::temp_directory_path() / ("tillowby-box-" + std::to_string(::getpid()) + ".png");
    writePicture(file, 5);  // a frame of 7 pixels
    const DecodedPicture whole = decodePicture(file.string(), PictureUpload::whole);
    const DecodedPicture box = decodePicture(file.string(), PictureUpload::visibleBox);
    fs::remove(file);
    ASSERT_TRUE(whole.held && box.held);
    EXPECT_EQ((std::vector{box.box.x, box.box.y, box.box.w, box.box.h}), (std::vector{6, 6, 36, 24}));
    EXPECT_EQ(box.width, 48);
    EXPECT_TRUE(box.holdsVisibleOnly);
    ASSERT_EQ((std::vector{box.held->w, box.held->h}), (std::vector{36, 24}));
    for (int y = 0; y < box.box.h; ++y) {
        const auto* cut = static_cast<const uint8_t*>(box.held->pixels) + y * box.held->pitch;
        const auto* full = static_cast<const uint8_t*>(whole.held->pixels) + (y + box.box.y) * whole.held->pitch +
                           box.box.x * 4;
        ASSERT_EQ(std::memcmp(cut, full, static_cast<size_t>(box.box.w) * 4), 0) << "row " << y;
    }
}

// 8-bit RGB and RGBA files, all the pack holds, are read straight into the
// texture's format: the pixels SDL_image gives, converted. Anything else,
// and a damaged file, goes to SDL_image as before.
TEST(DecodePicture, TruecolourFilesReadStraightGiveTheSamePixelsAsSdlImage) {
    auto viaSdlImage = [](const std::string& bytes) {
        SurfacePtr loaded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        return SurfacePtr(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    };
    auto expectSame = [](const SDL_Surface& a, const SDL_Surface& b, const std::string& name) {
        ASSERT_EQ((std::vector{a.w, a.h}), (std::vector{b.w, b.h})) << name;
        for (int y = 0; y < a.h; ++y)
            ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(a.pixels) + y * a.pitch,
                                  static_cast<const uint8_t*>(b.pixels) + y * b.pitch, static_cast<size_t>(a.w) * 4), 0)
                << name << ", row " << y;
    };
    std::vector<fs::path> files{fs::path(TILLOWBY_RESOURCES_DIR) / "tillowby/Images/UI/scene1BG@2x.png"};
    for (const auto& entry : fs::recursive_directory_iterator(TILLOWBY_RESOURCES_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && name.find('@') == std::string::npos) files.push_back(entry.path());
    }
    ASSERT_GT(files.size(), 300u);
    int opaque = 0;
    for (const fs::path& file : files) {
        std::string bytes;
        ASSERT_TRUE(readPictureFile(file.string(), bytes));
        bool noAlpha = false;
        const SurfacePtr straight = readTruecolourPng(bytes, noAlpha);
        const SurfacePtr reference = viaSdlImage(bytes);
        ASSERT_TRUE(straight && reference) << file;
        expectSame(*straight, *reference, file.string());
        opaque += noAlpha;
    }
    EXPECT_GT(opaque, 0) << "the backgrounds have no alpha";

    // A palette picture and a file cut short are left to SDL_image.
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(indexed);
    const fs::path palette = fs::temp_directory_path() / ("tillowby-palette-" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(IMG_SavePNG(indexed, palette.c_str()), 0);
    SDL_FreeSurface(indexed);
    std::string paletteBytes, wholeBytes;
    ASSERT_TRUE(readPictureFile(palette.string(), paletteBytes));
    fs::remove(palette);
    ASSERT_TRUE(readPictureFile(files.front().string(), wholeBytes));
    bool noAlpha = false;
    EXPECT_FALSE(readTruecolourPng(paletteBytes, noAlpha));
    const DecodedPicture fromPalette = decodePicture("palette.png", paletteBytes, PictureUpload::whole);
    ASSERT_TRUE(fromPalette.held);
    EXPECT_EQ((std::vector{fromPalette.held->w, fromPalette.held->h}), (std::vector{8, 4}));
    // Cut within its pixels it cannot be read; only its end's checksum
    // missing, SDL_image still reads it.
    for (size_t cut : {size_t{0}, size_t{7}, size_t{40}, wholeBytes.size() / 2, wholeBytes.size() - 1}) {
        const std::string part = wholeBytes.substr(0, cut);
        EXPECT_FALSE(readTruecolourPng(part, noAlpha)) << cut;
        const DecodedPicture cutShort = decodePicture("cut.png", part, PictureUpload::whole);
        if (const SurfacePtr reference = viaSdlImage(part)) {
            ASSERT_TRUE(cutShort.held) << cut;
            expectSame(*cutShort.held, *reference, "cut at " + std::to_string(cut));
        } else {
            EXPECT_FALSE(cutShort.held) << cut;
            EXPECT_NE(cutShort.error.find("Cannot read picture cut.png"), std::string::npos) << cut << ": " << cutShort.error;
        }
    }
}

// Files a worker reads itself decode as files read ahead do, whether a
// worker or the taker gets to them first; one that cannot be read comes
// back with its error, for the game's thread to report.
TEST(DecodePool, FilesAWorkerReadsItselfDecodeAsFilesReadAhead) {
    const fs::path dir = fs::temp_directory_path() / ("tillowby-pool-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back((dir / ("p" + std::to_string(i) + ".png")).string());
        writePicture(files.back(), i);
    }
    const std::string missing = (dir / "missing.png").string();
    // Also with no workers at all (a build without threads): take() decodes each.
    for (int workers : {2, 0}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        DecodePool pool(workers, PictureUpload::visibleBox);
        for (const std::string& f : files) pool.requestUnread(f);
        pool.requestUnread(missing);
        // Taken at once, the last ones are still queued and decoded here.
        for (auto it = files.rbegin(); it != files.rend(); ++it) {
            const DecodedPicture taken = pool.take(*it);
            std::string bytes;
            ASSERT_TRUE(readPictureFile(*it, bytes));
            const DecodedPicture ahead = decodePicture(*it, bytes, PictureUpload::visibleBox);
            ASSERT_TRUE(taken.held && ahead.held) << *it << " " << taken.error;
            EXPECT_TRUE(taken.error.empty());
            ASSERT_EQ((std::vector{taken.box.x, taken.box.y, taken.box.w, taken.box.h}),
                      (std::vector{ahead.box.x, ahead.box.y, ahead.box.w, ahead.box.h}));
            for (int y = 0; y < ahead.held->h; ++y)
                ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(taken.held->pixels) + y * taken.held->pitch,
                                      static_cast<const uint8_t*>(ahead.held->pixels) + y * ahead.held->pitch,
                                      static_cast<size_t>(ahead.held->w) * 4),
                          0)
                    << *it << " row " << y;
        }
        const DecodedPicture lost = pool.take(missing);
        EXPECT_FALSE(lost.held);
        EXPECT_NE(lost.error.find("Cannot read picture " + missing), std::string::npos) << lost.error;
        EXPECT_FALSE(pool.holds(missing));
    }
    fs::remove_all(dir);
}

// Decoded pictures nobody takes stop the workers once they hold about 2 MB
// (a picture in each worker's hands past it); taking them lets the workers
// go on, and every picture arrives, also one asked for while they wait.
TEST(DecodePool, WorkersWaitWhileTheirDecodedPicturesAreNotTaken) {
    const fs::path dir = fs::temp_directory_path() / ("tillowby-waiting-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    constexpr int kFiles = 30, kSide = 400;
    constexpr size_t kPictureBytes = kSide * kSide * 4;  // held whole: opaque, no margin
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back((dir / ("p" + std::to_string(i) + ".png")).string());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(s);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = static_cast<uint8_t>(x + i), p[1] = static_cast<uint8_t>(y), p[2] = 7, p[3] = 255;
            }
        ASSERT_EQ(IMG_SavePNG(s, files.back().c_str()), 0);
        SDL_FreeSurface(s);
    }
    {
        constexpr int kWorkers = 2;
        DecodePool pool(kWorkers, PictureUpload::visibleBox);
        for (const std::string& f : files) pool.requestUnread(f);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::set<std::string> arrived;
        while (auto done = pool.takeFinished()) arrived.insert(done->first);
        // What was waiting, give or take what the workers finished while it was taken.
        const size_t most = 2 * 1024 * 1024 / kPictureBytes + 1 + kWorkers + 2;
        EXPECT_GT(arrived.size(), 0u);
        EXPECT_LE(arrived.size(), most) << "decoded ahead of being taken";
        const DecodedPicture last = pool.take(files.back());
        EXPECT_TRUE(last.held);
        arrived.insert(files.back());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (arrived.size() < files.size() && std::chrono::steady_clock::now() < until) {
            if (auto done = pool.takeFinished()) arrived.insert(done->first);
            else std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(arrived, std::set<std::string>(files.begin(), files.end()));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tb
