// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures that claim more than the game can hold, through the program
// itself: a promotion picture in the documents folder that the title shows,
// and pictures and a mask of a pack copy. Each is refused before it is
// decoded, reported once, and drawn as a missing picture; the game runs on
// in little memory.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "support/game_harness.h"
#include "support/hostile_pictures.h"
#include "support/program_run.h"

namespace tb::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPack = TILLOWBY_RESOURCES_DIR;
const std::string kRefusedSide = ", more than the 8192 a side a picture may have";

struct ProgramRun {
    int status = -1;
    std::string printed;  // both channels
    nlohmann::json state;
};

// The program offline for 9 s of its clock, a screenshot to `shot`, its state.
ProgramRun runFor9Seconds(const TempDir& dir, const std::string& args, const std::string& shot) {
    dir.write("script.txt", "advance 9000\nscreenshot " + shot + "\nstate\nquit\n");
    ProgramRun run;
    std::tie(run.status, run.printed) = runBinary("--headless --seed 1 --promo-server https://127.0.0.1:9" + std::string(kStoreBuild) + " --script " +
                                                  dir.file("script.txt") + " " + args);
    std::istringstream lines(run.printed);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("{\"", 0) == 0)
            if (auto json = parseJsonText(line); json && json->contains("currentState")) run.state = *json;
    return run;
}

size_t linesWith(const std::string& printed, const std::string& a, const std::string& b) {
    std::istringstream lines(printed);
    size_t n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
}

// The most memory any program this test ran has held, in MiB.
long peakChildMiB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

void writeFile(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A 3 GiB file of a PNG header and holes; false when the file system makes none.
bool writeSparsePicture(const std::string& file) {
    writeFile(file, pngClaiming(64, 64, PngColour::rgba));
    std::error_code failed;
    fs::resize_file(file, 3ull << 30, failed);
    return !failed;
}

// The shipped promotion defaults with the title's promotion picture a
// documents file, "promo.png".
std::string settingsShowingADocumentsPicture() {
    auto settings = *parseJsonText(TempDir::readFile(kPack + "/doviraraDefaults.txt"));
    auto& option = settings["Google Play"]["mainmenuPromo"][0];
    option["fileName"] = "promo.png";
    option["path"] = "<promokit>";
    return settings.dump(1);
}

TEST(HostilePictures, ADocumentsPictureTooLargeIsRefusedOnceAndShownAsMissing) {
    TempDir dir;
    auto title = [&](const std::string& name, const std::string* picture) {
        const std::string docs = dir.file(name);
        fs::create_directories(docs);
        dir.write(name + "/doviraraSettings.txt", settingsShowingADocumentsPicture());
        if (picture) dir.write(name + "/promo.png", *picture);
        return runFor9Seconds(dir, "--documents " + docs, dir.file(name + ".png"));
    };
    const ProgramRun none = title("none", nullptr);
    ASSERT_EQ(none.status, 0) << none.printed;
    const std::string withoutPromo = dir.read("none.png");
    ASSERT_FALSE(withoutPromo.empty());
    const std::string good = TempDir::readFile(kPack + "/tillowby/Images/UI/promoPlovette.png");
    const ProgramRun shown = title("good", &good);
    EXPECT_NE(dir.read("good.png"), withoutPromo) << "the title shows the documents picture";
    EXPECT_EQ(linesWith(shown.printed, "Cannot read", "promo.png"), 0u) << shown.printed;

    struct Case {
        const char* name;
        std::string picture;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"grey", pngClaiming(60000, 60000, PngColour::grey), "its header claims 60000 x 60000 pixels" + kRefusedSide},
        {"palette", pngClaiming(30000, 30000, PngColour::palette),
         "its header claims 30000 x 30000 pixels" + kRefusedSide},
        {"cut", good.substr(0, good.size() / 2), ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = title(c.name, &c.picture);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.printed;
        EXPECT_EQ(run.state.value("currentState", ""), "title") << c.name;
        const std::string file = dir.file(c.name) + "/promo.png";
        EXPECT_EQ(linesWith(run.printed, "Cannot read picture " + file + ": ", c.why), 1u) << c.name << ": " << run.printed;
        EXPECT_EQ(dir.read(std::string(c.name) + ".png"), withoutPromo) << c.name << " is drawn as a missing picture";
    }

    fs::create_directories(dir.file("sparse"));
    if (!writeSparsePicture(dir.file("sparse/promo.png"))) GTEST_SKIP() << "no 3 GiB sparse file here";
    dir.write("sparse/doviraraSettings.txt", settingsShowingADocumentsPicture());
    const ProgramRun sparse = runFor9Seconds(dir, "--documents " + dir.file("sparse"), dir.file("sparse.png"));
    EXPECT_EQ(sparse.status, 0) << sparse.printed;
    EXPECT_EQ(linesWith(sparse.printed, "Cannot read picture " + dir.file("sparse/promo.png"),
                        ": the file holds 3221225472 bytes, more than the 16 MiB a picture may have; it is not read"),
              1u)
        << sparse.printed;
    EXPECT_EQ(dir.read("sparse.png"), withoutPromo);
    EXPECT_LT(peakChildMiB(), 512) << "no picture was read or decoded whole";
}

// A copy of the pack whose files are links to the pack's, but for
// `replaced` (pack paths under the root folder, each with its new bytes,
// or a sparse 3 GiB file for an empty one).
std::string packWith(const TempDir& dir, const std::map<std::string, std::string>& replaced) {
    const fs::path copy = dir.file("pack");
    fs::create_directories(copy);
    for (const auto& entry : fs::recursive_directory_iterator(kPack)) {
        const fs::path to = copy / fs::relative(entry.path(), kPack);
        if (entry.is_directory()) fs::create_directories(to);
        else fs::create_symlink(entry.path(), to);
    }
    for (const auto& [path, bytes] : replaced) {
        const std::string file = (copy / "tillowby" / path).string();
        fs::remove(file);
        if (bytes.empty()) {
            if (!writeSparsePicture(file)) return "";
        } else {
            writeFile(file, bytes);
        }
    }
    return copy.string();
}

// Every variant of a picture the pack holds.
void replaceAllVariants(std::map<std::string, std::string>& replaced, const std::string& picture,
                        const std::string& bytes) {
    for (const char* suffix : {"", "@2x", "@4x"}) replaced["Images/UI/" + picture + suffix + ".png"] = bytes;
}

TEST(HostilePictures, PackPicturesAndMasksTooLargeAreRefusedOnceAndTheGameRunsOn) {
    TempDir dir;
    std::map<std::string, std::string> replaced;
    replaceAllVariants(replaced, "titleBG", pngClaiming(60000, 60000, PngColour::grey));
    replaceAllVariants(replaced, "stickerTrayMask", pngClaiming(30000, 30000, PngColour::palette));
    replaceAllVariants(replaced, "scene1BG", "");
    const std::string pack = packWith(dir, replaced);
    if (pack.empty()) GTEST_SKIP() << "no 3 GiB sparse file here";

    const ProgramRun title = runFor9Seconds(dir, "--resources " + pack, dir.file("title.png"));
    EXPECT_EQ(title.status, 0) << title.printed;
    EXPECT_EQ(title.state.value("currentState", ""), "title");
    EXPECT_EQ(linesWith(title.printed, "Cannot read picture " + pack + "/tillowby/Images/UI/titleBG",
                        "its header claims 60000 x 60000 pixels" + kRefusedSide),
              1u)
        << title.printed;

    const ProgramRun scene = runFor9Seconds(dir, "--resources " + pack + " --scene 1", dir.file("scene.png"));
    EXPECT_EQ(scene.status, 0) << scene.printed;
    EXPECT_EQ(scene.state.value("currentState", ""), "game");
    EXPECT_EQ(linesWith(scene.printed, "Cannot read mask " + pack + "/tillowby/Images/UI/stickerTrayMask",
                        "its header claims 30000 x 30000 pixels" + kRefusedSide),
              1u)
        << scene.printed;
    EXPECT_EQ(linesWith(scene.printed, "Cannot read picture " + pack + "/tillowby/Images/UI/scene1BG",
                        "more than the 16 MiB a picture may have; it is not read"),
              1u)
        << scene.printed;
    EXPECT_LT(peakChildMiB(), 512) << "no picture was read or decoded whole";
}

}  // namespace
}  // namespace tb::testing
