// SPDX-License-Identifier: GPL-2.0-or-later
// Every way a picture is decoded (pictures from their bytes or their file,
// masks from their file) refuses a file whose header claims too many pixels,
// and a file too large, before decoding: each says why, and nothing is
// decoded. Pictures within the limits decode as before.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "platform/render/picture_limits.h"
#include "platform/render/textures.h"
#include "support/hostile_pictures.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::jpegClaiming;
using testing::pngClaiming;
using testing::PngColour;

class PictureLimits : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = (dir_ / name).string();
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // What each decode entry says of `file`: nothing decoded, and `why` in its error.
    static void expectRefused(const std::string& file, const std::string& why, const std::string& what) {
        std::string bytes, readWhy;
        if (readPictureFile(file, bytes, readWhy)) {
            const DecodedPicture fromBytes = decodePicture(file, bytes, PictureUpload::visibleBox);
            EXPECT_FALSE(fromBytes.held) << what;
            EXPECT_EQ(fromBytes.error, "Cannot read picture " + file + ": " + why) << what;
        } else {
            EXPECT_EQ(readWhy, why) << what;
        }
        const DecodedPicture fromFile = decodePicture(file, PictureUpload::whole);
        EXPECT_FALSE(fromFile.held) << what;
        EXPECT_EQ(fromFile.error, "Cannot read picture " + file + ": " + why) << what;
        const ReadCoverage mask = readMaskCoverage(file);
        EXPECT_FALSE(mask.coverage) << what;
        EXPECT_EQ(mask.error, "Cannot read mask " + file + ": " + why) << what;
    }
    const fs::path dir_ = fs::temp_directory_path() / ("tillowby-limits-" + std::to_string(::getpid()));
};

TEST_F(PictureLimits, HeadersClaimingTooManyPixelsAreRefusedBeforeDecoding) {
    const std::string side = ", more than the 8192 a side a picture may have";
    const std::string total = ", more than the 64 megapixels a picture may have";
    const std::string jpeg = jpegClaiming(), hugeJpeg = jpegClaiming(60000, 60000);
    ASSERT_FALSE(jpeg.empty() || hugeJpeg.empty()) << "SDL_image writes no JPEG";
    struct Case {
        const char* what;
        std::string bytes;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"a grey 60000 x 60000", pngClaiming(60000, 60000, PngColour::grey),
         "its header claims 60000 x 60000 pixels" + side},
        {"a palette 30000 x 30000", pngClaiming(30000, 30000, PngColour::palette),
         "its header claims 30000 x 30000 pixels" + side},
        {"an RGBA one too wide", pngClaiming(8193, 2, PngColour::rgba), "its header claims 8193 x 2 pixels" + side},
        {"an RGB one too tall", pngClaiming(2, 8193, PngColour::rgb), "its header claims 2 x 8193 pixels" + side},
        {"a width past 2^31", pngClaiming(0x80000001u, 1, PngColour::grey, 0),
         "its header claims 2147483649 x 1 pixels" + side},
        {"sides within, too many in all", pngClaiming(8000, 8001, PngColour::greyAlpha),
         "its header claims 8000 x 8001 pixels" + total},
        {"no pixels", pngClaiming(0, 5, PngColour::rgba), "its header claims 0 x 5 pixels"},
        {"a JPEG of 60000 x 60000", hugeJpeg, "its header claims 60000 x 60000 pixels" + side},
        {"a PNG cut inside its header", pngClaiming(16, 16, PngColour::rgba).substr(0, 20),
         "its PNG header is missing or cut short"},
        {"a PNG signature alone", pngClaiming(16, 16, PngColour::rgba).substr(0, 8),
         "its PNG header is missing or cut short"},
        {"a JPEG cut after its start", jpeg.substr(0, 40), "its JPEG header cannot be read"},
        {"another format", std::string("BM\x36\0\0\0", 6) + std::string(64, '\0'), "it is not a PNG or JPEG picture"},
        {"an empty file", "", "it is not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) expectRefused(write("refused.png", c.bytes), c.why, c.what);
}

// At the limits, and below them, pictures decode as they always did: PNGs
// straight or through SDL_image, JPEGs through SDL_image.
TEST_F(PictureLimits, PicturesWithinTheLimitsDecode) {
    struct Case {
        const char* what;
        std::string bytes;
        int width, height;
    };
    const std::vector<Case> cases = {
        {"an RGBA row 8192 wide", pngClaiming(8192, 1, PngColour::rgba, 1), 8192, 1},
        {"a grey column 8192 tall", pngClaiming(1, 8192, PngColour::grey, 8192), 1, 8192},
        {"a palette picture", pngClaiming(40, 30, PngColour::palette, 30), 40, 30},
        {"a JPEG", jpegClaiming(), 16, 8},
    };
    for (const Case& c : cases) {
        const std::string file = write("good.png", c.bytes);
        const DecodedPicture decoded = decodePicture(file, PictureUpload::whole);
        ASSERT_TRUE(decoded.held) << c.what << ": " << decoded.error;
        EXPECT_EQ((std::vector{decoded.width, decoded.height}), (std::vector{c.width, c.height})) << c.what;
        const ReadCoverage mask = readMaskCoverage(file);
        ASSERT_TRUE(mask.coverage) << c.what << ": " << mask.error;
        EXPECT_EQ((std::vector{mask.coverage->width, mask.coverage->height}), (std::vector{c.width, c.height}));
    }
    EXPECT_EQ(pixelSizeRefusal(8000, 8000), "") << "64 million pixels in all";
}

// A file over 16 MiB is refused by its size, unread (a sparse 3 GiB file
// would cost seconds and gigabytes); one that is no regular file is refused
// at once, a pipe with no writer included.
TEST_F(PictureLimits, FilesTooLargeOrNotRegularAreRefusedUnread) {
    const std::string huge = (dir_ / "huge.png").string();
    {
        std::ofstream(huge, std::ios::binary) << pngClaiming(16, 16, PngColour::rgba);
    }
    std::error_code failed;
    fs::resize_file(huge, 3ull << 30, failed);
    if (failed) GTEST_SKIP() << "this file system makes no 3 GiB sparse file: " << failed.message();
    expectRefused(huge, "the file holds 3221225472 bytes, more than the 16 MiB a picture may have; it is not read",
                  "3 GiB");
    const std::string justOver = write("over.png", pngClaiming(16, 16, PngColour::rgba));
    fs::resize_file(justOver, kMostPictureFileBytes + 1);
    expectRefused(justOver, "the file holds 16777217 bytes, more than the 16 MiB a picture may have; it is not read",
                  "16 MiB and a byte");

    const std::string pipe = (dir_ / "pipe.png").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    expectRefused(pipe, "it is not a regular file", "a pipe");
    expectRefused(dir_.string(), "it is not a regular file", "a folder");
    expectRefused((dir_ / "missing.png").string(), "the file cannot be opened (No such file or directory)", "missing");
}

// A PNG that SDL_image reads, cut inside a chunk after its header: libpng
// is never handed stale bytes as chunk after chunk (it went on for ever);
// the read ends with an error.
TEST_F(PictureLimits, APngCutInsideAChunkEndsWithAnError) {
    const std::string cutChunk = std::string("\0\0\3\0zTXt", 8) + std::string(40, 'x');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a palette picture", pngClaiming(16, 12, PngColour::palette).substr(0, 51) + cutChunk},
        {"a grey picture", pngClaiming(16, 12, PngColour::grey).substr(0, 33) + cutChunk},
        {"a palette cut in its palette", pngClaiming(16, 12, PngColour::palette).substr(0, 33) +
                                             std::string("\0\0\3\0PLTE", 8) + std::string(40, '\xFF')},
    };
    for (const Case& c : cases) {
        const std::string file = write("cut.png", c.bytes);
        const DecodedPicture decoded = decodePicture(file, PictureUpload::whole);
        EXPECT_FALSE(decoded.held) << c.what;
        EXPECT_NE(decoded.error.find("Cannot read picture " + file + ": "), std::string::npos) << c.what;
        const ReadCoverage mask = readMaskCoverage(file);
        EXPECT_FALSE(mask.coverage) << c.what;
        EXPECT_NE(mask.error.find("Cannot read mask " + file + ": "), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace tb
