// SPDX-License-Identifier: GPL-2.0-or-later
// The bar's undo control, pressed as a child would: a drop on the tray, a
// clear-all and a run of moves, each taken back to the very file it replaced.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

struct UndoTest : ::testing::Test {
    TempDir documents;
    std::unique_ptr<GameHarness> h;

    // Scene 1 with a cow at (200, 250) and a pig at (350, 280).
    void open(int width = 1280, int height = 720) {
        documents.write("stickerData.txt", R"([[
            {"setID": 2, "stickerID": 4, "w": 188, "h": 144, "x": 200, "y": 250, "rotation": 0, "scale": 1, "locked": false},
            {"setID": 2, "stickerID": 1, "w": 140, "h": 120, "x": 350, "y": 280, "rotation": 0, "scale": -1, "locked": false}]])");
        documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "convertedStickers": true,
            "convertedFavorite": true})");
        HarnessOptions o;
        o.scene = 1;
        o.width = width;
        o.height = height;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(8000);
    }
    // A finger from one point to another in small steps, then lifted.
    void drag(double x0, double y0, double x1, double y1) {
        std::string s = "touch began " + at(x0, y0) + "\nadvance 17\n";
        for (int i = 1; i <= 10; ++i)
            s += "touch moved " + at(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10) + "\nadvance 17\n";
        s += "touch ended " + at(x1, y1) + "\nadvance 400\n";
        h->run(s);
    }
    void tap(double x, double y) { h->run("touch began " + at(x, y) + "\nadvance 17\ntouch ended " + at(x, y) + "\nadvance 300\n"); }
    void pressUndo() { tap(scene().undo.hitArea->x, scene().undo.hitArea->y); }
    PlayScene& scene() { return h->game.play(); }
    std::string layoutFile() { return documents.read("stickerData.txt"); }
    double undoAlpha() { return nodesNamed(h->query("dump"), "undoIcon").at(0)["alpha"].get<double>(); }
};

TEST_F(UndoTest, ADropOnTheTrayComesBackWhereItWasAndTheFileAsItWas) {
    open();
    EXPECT_LT(undoAlpha(), 1) << "dimmed: nothing to undo yet";
    drag(200, 250, 240, 260);  // the game writes the file its own way first
    const std::string before = layoutFile();
    EXPECT_EQ(undoAlpha(), 1);

    drag(240, 260, 240, 30);  // lifted over the tray
    ASSERT_EQ(scene().uiStickersPlaced.size(), 1u);
    ASSERT_NE(layoutFile(), before);
    pressUndo();
    EXPECT_EQ(layoutFile(), before);
    ASSERT_EQ(scene().uiStickersPlaced.size(), 2u);
    EXPECT_EQ(scene().uiStickersPlaced[1]->stickerID, 4) << "back in its place in the drawing order";
    EXPECT_EQ(scene().uiStickersPlaced[1]->x(), 240);
    EXPECT_EQ(scene().uiStickersPlaced[1]->y(), 260);
    EXPECT_EQ(scene().lockTextSelected, nullptr) << "the label names no sticker that is gone";

    // Undone during the shrink, before the drop was even written.
    drag(240, 260, 240, 30);
    h->run("touch began " + at(scene().undo.hitArea->x, scene().undo.hitArea->y) + "\ntouch ended " +
           at(scene().undo.hitArea->x, scene().undo.hitArea->y) + "\nadvance 500\n");
    EXPECT_EQ(layoutFile(), before);
    EXPECT_EQ(scene().uiStickersPlaced.size(), 2u);
}

TEST_F(UndoTest, ClearAllThenUndoBringsTheWholeSceneBack) {
    open();
    drag(350, 280, 300, 320);
    const std::string before = layoutFile();
    tap(scene().eraseControl.hitArea->x, scene().eraseControl.hitArea->y);
    h->advance(600);
    const auto yes = nodesNamed(h->query("dump"), "yes").at(0)["bounds"];
    tap((yes[0].get<double>() + yes[2].get<double>()) / 2, (yes[1].get<double>() + yes[3].get<double>()) / 2);
    h->advance(700);
    ASSERT_EQ(nlohmann::json::parse(layoutFile()).at(0).size(), 0u);
    pressUndo();
    EXPECT_EQ(layoutFile(), before);
    EXPECT_EQ(scene().uiStickersPlaced.size(), 2u);
    for (const auto& s : scene().uiStickersPlaced) EXPECT_EQ(s->image->xScale * s->image->xScale, 1) << "full size";
}

TEST_F(UndoTest, MovesAndLocksGoBackOneAtATimeByControlOrCtrlZ) {
    open();
    drag(350, 280, 350, 230);  // the file in the game's own writing: the pig up and back down
    drag(350, 230, 350, 280);
    std::vector<std::string> files;
    double x = 200, y = 250;
    for (int i = 0; i < 21; ++i) {  // each drag reverses the last, so the cow turns too
        files.push_back(layoutFile());
        const double toX = i % 2 ? x + 100 : x - 100, toY = y + 2;
        drag(x, y, toX, toY);
        x = toX;
        y = toY;
    }
    files.push_back(layoutFile());
    tap(scene().lock.lockControl->x, scene().lock.lockControl->y);  // the cow, named on the label
    ASSERT_TRUE(nlohmann::json::parse(layoutFile()).at(0).at(1)["locked"].get<bool>());

    for (size_t i = files.size(); i-- > 0;) {
        if (i % 2) pressUndo();
        else h->run("key down z 122 ctrl\nadvance 17\nkey up z 122\nadvance 17\n");
        ASSERT_EQ(layoutFile(), files[i]) << "undo back to " << i;
    }
    // Then the pig's two drags, and nothing further back.
    for (int i = 0; i < 3; ++i) pressUndo();
    EXPECT_EQ(nlohmann::json::parse(layoutFile()).at(0).at(1)["y"], 280);
    EXPECT_EQ(nlohmann::json::parse(layoutFile()).at(0).at(0)["x"], 200);
    EXPECT_LT(undoAlpha(), 1);
}

TEST_F(UndoTest, TheControlOverlapsNoOtherControlOnAnyScreen) {
    const std::pair<int, int> screens[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2560, 1080}};
    for (const auto& [w, hgt] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        open(w, hgt);
        // Tray shown and hidden, with and without a lock icon.
        for (int step = 0; step < 4; ++step) {
            if (step == 1) tap(200, 250);
            if (step == 2 || step == 3) tap(scene().tray.closeIcon->x, scene().tray.closeIcon->y);
            if (step == 3) drag(350, 280, 360, 250);
            h->advance(1000);
            const Bounds undo = scene().undo.hitArea->contentBounds();
            const auto tree = h->query("dump");
            for (const auto& n : findNodes(tree, [](const nlohmann::json& n) {
                     const std::string name = n.value("name", "");
                     return name == "back" || name == "erase" || name == "rotation" || name == "lock" ||
                            name == "close" || (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])));
                 })) {
                const auto& b = n["bounds"];
                const bool apart = b[2].get<double>() <= undo.xMin + 0.01 || b[0].get<double>() >= undo.xMax - 0.01 ||
                                   b[3].get<double>() <= undo.yMin || b[1].get<double>() >= undo.yMax;
                EXPECT_TRUE(apart) << n["name"] << " step " << step;
            }
            const auto name = nodesNamed(tree, "lockText").at(0)["bounds"];
            if (!nodesNamed(tree, "lockText").at(0).value("text", "").empty()) {
                EXPECT_GT(name[0].get<double>(), scene().undo.iconRight()) << "the sticker's name stays clear";
            }
            // Pressing it opens no tray and changes no category.
            const bool trayWas = scene().trayVisible;
            tap(undo.xMin + 2, (undo.yMin + undo.yMax) / 2);
            tap(undo.xMax - 2, (undo.yMin + undo.yMax) / 2);
            EXPECT_EQ(scene().trayVisible, trayWas);
        }
    }
}

}  // namespace
}  // namespace tb::testing
