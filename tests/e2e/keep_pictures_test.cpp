// SPDX-License-Identifier: GPL-2.0-or-later
// "Save pictures" as a parent uses it: every scene with stickers drawn from
// its saved layout and kept as a PNG, never over an earlier one; and where
// the pictures folder is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "parents/parental_gate.h"
#include "play/scene_pictures.h"
#include "shell/pictures_folder.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

namespace fs = std::filesystem;

// Both texts are written to the documents folder before the game is made, so it finds them as if
// an earlier session had left them. enableNarration is left out: the options panel then shows
// narrationOn, which the tests tap.
constexpr const char* kSaved =
    R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true, "enableMusic": true, "enablePromo": true,
        "convertedStickers": true, "convertedFavorite": true, "stickersPlaced": 2})";
// Scene 1 and scene 3 hold stickers, scene 2 none.
constexpr const char* kLayouts =
    R"([[{"setID": 2, "stickerID": 4, "x": 300, "y": 250, "rotation": 20, "scale": 1.2, "locked": false},
         {"setID": 2, "stickerID": 6, "x": 120, "y": 280, "rotation": 0, "scale": -1, "locked": false}],
        [],
        [{"setID": 4, "stickerID": 20, "x": 200, "y": 200, "rotation": 0, "scale": 1, "locked": false}]])";

struct KeepPictures : ::testing::Test {
    TempDir documents, pictures;
    // Declared after the two folders, so it is destroyed before them and the game does not outlive
    // its files.
    std::unique_ptr<GameHarness> h;

    // gtest calls this before each test; AnAlertClosedWithoutItsButtonLetsTheNextOneShow calls it
    // again to refill a documents folder it has emptied.
    void SetUp() override {
        // Never the real home: the pictures folder is a temporary one.
        ::setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
        documents.write("savedData.txt", kSaved);
        documents.write("stickerData.txt", kLayouts);
    }
    void TearDown() override { ::unsetenv("XDG_PICTURES_DIR"); }
    void start(int scene, double wait) {
        HarnessOptions o;
        o.scene = scene;
        o.width = 1024;
        o.height = 768;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(wait);
    }
    // Taps the middle of the first node of that name, looked up in a fresh dump: bounds of 100,
    // 40, 140, 80 give 120, 60. The 17 ms, about one frame, keep the touch's start and end apart;
    // .at(0) throws when there is no such node.
    void tapNode(const std::string& name) {
        const auto b = nodesNamed(h->query("dump"), name).at(0)["bounds"];
        const std::string at = std::to_string((b[0].get<double>() + b[2].get<double>()) / 2) + " " +
                               std::to_string((b[1].get<double>() + b[3].get<double>()) / 2);
        h->run("touch began " + at + "\nadvance 17\ntouch ended " + at + "\nadvance 17\n");
    }
    // Passes the parental gate by tapping the digits it asks for. An ASSERT in a helper returns
    // only from the helper, so the calling test goes on after a failure here.
    void openOptionsPanel() {
        tapNode("openParentsMenu");
        h->advance(1200);
        for (int d : h->game.gate().challenge()) {
            // The pad has two rows of five, 1 to 5 above 6 to 9 and 0, so 0 takes index 9. Digit 7
            // gives i = 6: x = 256 + (1 - 2) * 54 = 202, y = 192 + 78.5 + 27 = 297.5.
            const int i = d == 0 ? 9 : d - 1;
            const std::string at =
                std::to_string(256 + (i % 5 - 2) * 54) + " " + std::to_string(192 + 78.5 + (i < 5 ? -27 : 27));
            h->run("touch began " + at + "\nadvance 17\ntouch ended " + at + "\nadvance 17\n");
        }
        h->advance(2500);
        ASSERT_EQ(h->state()["currentState"], "parentsMenu");
    }
    std::vector<std::string> kept() {
        std::vector<std::string> names;
        // Before the first save the folder need not exist, and directory_iterator would throw.
        if (fs::is_directory(pictures.file("Tillowby")))
            for (const auto& e : fs::directory_iterator(pictures.file("Tillowby"))) names.push_back(e.path().filename());
        // A directory is listed in no set order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(KeepPictures, EachSceneWithStickersIsKeptAsTheScreenShowsItWithoutBarOrTray) {
    start(1, 8000);
    // The open scene as it stands, with everything but its picture and stickers hidden.
    for (const Obj& o : h->platform.stage->children())
        if (o->name.rfind("gameBG", 0) != 0 && o->name != "placedStickersGroup" && o->name != "bgStickersGroup")
            o->isVisible = false;
    const std::string shot = documents.file("shot.png");
    h->run("screenshot " + shot);

    const KeptPictures first = keepScenePictures(h->game.app(), pictures.file("Tillowby"));
    EXPECT_FALSE(first.failed);
    ASSERT_EQ(first.files.size(), 2u) << "scene 2 has no stickers";
    EXPECT_EQ(kept(), (std::vector<std::string>{"The Barnyard.png", "The Pig Pen.png"}));
    // Compares the files' bytes, so size and PNG encoding have to agree too.
    EXPECT_EQ(TempDir::readFile(pictures.file("Tillowby/The Barnyard.png")), TempDir::readFile(shot))
        << "the same pixels as the screen";

    const std::string before = TempDir::readFile(pictures.file("Tillowby/The Barnyard.png"));
    const KeptPictures again = keepScenePictures(h->game.app(), pictures.file("Tillowby"));
    EXPECT_EQ(again.files.size(), 2u);
    // "The Barnyard 2.png" comes first, as a space sorts before a dot.
    EXPECT_EQ(kept(), (std::vector<std::string>{"The Barnyard 2.png", "The Barnyard.png", "The Pig Pen 2.png",
                                                "The Pig Pen.png"}));
    EXPECT_EQ(TempDir::readFile(pictures.file("Tillowby/The Barnyard.png")), before) << "never overwritten";
}

TEST_F(KeepPictures, TheOptionsPanelSavesThemBehindTheGateAndSaysWhere) {
    start(0, 5500);
    openOptionsPanel();

    tapNode("savePicture");
    const auto alert = h->state()["alert"];
    ASSERT_TRUE(alert.is_object());
    EXPECT_NE(alert["message"].get<std::string>().find(pictures.file("Tillowby")), std::string::npos) << alert.dump();
    EXPECT_EQ(kept().size(), 2u);
    h->run("alert 1");

    tapNode("narrationOn");
    // Tapping narrationOn turns narration off. The file is read straight after, so the setting has
    // to be saved with the tap, not on leaving the panel.
    EXPECT_EQ(nlohmann::json::parse(documents.read("savedData.txt"))["enableNarration"], false);
    EXPECT_TRUE(nodesNamed(h->query("dump"), "narrationOff").at(0)["visible"]);
}

// However the parent closes the pictures' alert, it is over: the alert that
// a save failed, which waits for no other to be open, then shows.
TEST_F(KeepPictures, AnAlertClosedWithoutItsButtonLetsTheNextOneShow) {
    for (const char* closing : {"key down escape 27", "alert close", "alert 1"}) {
        SCOPED_TRACE(closing);
        // From the second round on, a plain file stands where the folder was; remove_all takes
        // either, and SetUp then writes the saved files anew.
        fs::remove_all(documents.path());
        fs::create_directory(documents.path());
        SetUp();
        start(0, 5500);
        openOptionsPanel();
        tapNode("savePicture");
        ASSERT_TRUE(h->state()["alert"].is_object());
        EXPECT_TRUE(h->run(closing).empty()) << "no error";
        EXPECT_TRUE(h->state()["alert"].is_null());
        h->advance(500);
        EXPECT_EQ(h->state()["currentState"], "parentsMenu") << "Escape went no further than the alert";

        // The documents folder is gone, a file in its place: the next save fails.
        fs::remove_all(documents.path());
        // The temporary stream closes at the end of the statement, so the file is in place before
        // the tap that saves.
        std::ofstream(documents.path()) << "not a folder";
        tapNode("narrationOn");
        const auto alert = h->state()["alert"];
        ASSERT_TRUE(alert.is_object());
        EXPECT_EQ(alert["title"], "Tillowby could not save");
        // Ends this game before the next round clears its documents folder; start alone would
        // build the new game first and destroy the old one after.
        h.reset();
    }
}

TEST(PicturesFolder, FromTheEnvironmentTheUserDirsFileOrHome) {
    TempDir home;
    fs::create_directories(home.file(".config"));
    // Builds a lookup over a fixed map, so the real environment plays no part. The returned lambda
    // keeps its own copy of the map, as it outlives this call, and emplace adds HOME only where
    // the test gave none.
    const auto envOf = [&](std::map<std::string, std::string> vars) -> EnvLookup {
        vars.emplace("HOME", home.path());
        return [vars](const std::string& name) -> std::optional<std::string> {
            auto it = vars.find(name);
            return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
    };
    EXPECT_EQ(picturesDirectory(envOf({{"XDG_PICTURES_DIR", "/srv/pics"}})), "/srv/pics");
    EXPECT_EQ(picturesDirectory(envOf({})), home.file("Pictures")) << "no user-dirs file";
    home.write(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(picturesDirectory(envOf({})), home.file("Bilder"));
    EXPECT_EQ(picturesDirectory(envOf({{"XDG_PICTURES_DIR", "relative/pics"}})), home.file("Bilder"))
        << "a relative path does not count";
    // A relative path in the file does not count either, which leaves Pictures under HOME.
    home.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"pics\"\n");
    EXPECT_EQ(picturesDirectory(envOf({})), home.file("Pictures"));
}

}  // namespace
}  // namespace tb::testing
