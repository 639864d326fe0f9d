// SPDX-License-Identifier: GPL-2.0-or-later
// Every label sits on its plate, whatever platform the build stands for and
// whatever the screen: the rate prompt and review card, the parental gate
// (tapping the digits as drawn passes it), the carousel's ribbon, the
// clear-all popup (tapping the word NO keeps the stickers) and the play bar's
// sticker name, which keeps clear of the controls beside it however long.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "parents/parental_gate.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

struct Box {
    double xMin, yMin, xMax, yMax;
    double midX() const { return (xMin + xMax) / 2; }
    double midY() const { return (yMin + yMax) / 2; }
};

Box boxOf(const nlohmann::json& node) {
    const auto& b = node.at("bounds");
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}

std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

const char* const kPlatforms[] = {"Linux", "Android", "iPhone OS", "Mac OS X", "Win"};
const std::pair<int, int> kScreens[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2560, 1080}};

// One run of the game on a given platform and screen.
class GameRun {
public:
    GameRun(std::string platform, std::pair<int, int> screen) : platform_(std::move(platform)), screen_(screen) {}

    // A run whose title offers the rate prompt and whose carousel holds the review card.
    void startAtTitle() {
        auto data = nlohmann::json::parse(TempDir::readFile(std::string(TILLOWBY_RESOURCES_DIR) + "/parentsDefaults.txt"));
        data["appOpenNum"] = 39;
        documents.write("savedData.txt", data.dump());
        h = std::make_unique<GameHarness>(options(0), &documents);
        h->advance(5500);
    }
    // Scene 1 with one sticker of the animals, tapped so the bar names it.
    void startInScene(int stickerID) {
        const nlohmann::json entry = {{"setID", 2}, {"stickerID", stickerID}, {"x", 250},      {"y", 250},
                                      {"rotation", 0}, {"scale", 1},          {"locked", false}};
        documents.write("stickerData.txt", nlohmann::json::array({nlohmann::json::array({entry})}).dump());
        documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "convertedStickers": true,
            "convertedFavorite": true})");
        h = std::make_unique<GameHarness>(options(1), &documents);
        h->advance(8000);
        tap(250, 250);
        h->advance(300);
    }
    void tap(double x, double y) {
        h->run("touch began " + at(x, y) + "\nadvance 17\ntouch ended " + at(x, y) + "\nadvance 17\n");
    }
    // The one shown object of that name.
    nlohmann::json node(const std::string& name) {
        const auto nodes = findNodes(h->query("dump"), [&](const nlohmann::json& n) {
            return n.value("name", "") == name && n.value("visible", false);
        });
        EXPECT_EQ(nodes.size(), 1u) << name;
        return nodes.empty() ? nlohmann::json{{"bounds", {0, 0, 0, 0}}} : nodes[0];
    }
    Box box(const std::string& name) { return boxOf(node(name)); }
    void expectInside(const std::string& label, const std::string& plate) {
        const Box l = box(label), p = box(plate);
        constexpr double slack = 0.01;
        EXPECT_TRUE(l.xMin >= p.xMin - slack && l.xMax <= p.xMax + slack && l.yMin >= p.yMin - slack &&
                    l.yMax <= p.yMax + slack)
            << label << " [" << l.xMin << ", " << l.yMin << ", " << l.xMax << ", " << l.yMax << "] off " << plate
            << " [" << p.xMin << ", " << p.yMin << ", " << p.xMax << ", " << p.yMax << "]";
    }
    void tapMiddleOf(const std::string& name) {
        const Box b = box(name);
        tap(b.midX(), b.midY());
    }
    std::string state() { return h->state()["currentState"]; }

    TempDir documents;
    std::unique_ptr<GameHarness> h;

private:
    HarnessOptions options(int scene) const {
        HarnessOptions o;
        o.platformName = platform_;
        o.width = screen_.first;
        o.height = screen_.second;
        o.scene = scene;
        return o;
    }
    std::string platform_;
    std::pair<int, int> screen_;
};

class TextPlacement : public ::testing::TestWithParam<std::tuple<const char*, std::pair<int, int>>> {
protected:
    GameRun run{std::get<0>(GetParam()), std::get<1>(GetParam())};
    std::unique_ptr<GameHarness>& h = run.h;
};

TEST_P(TextPlacement, PromptGateCarouselAndReviewCardLabelsSitOnTheirPlates) {
    run.startAtTitle();
    ASSERT_EQ(run.state(), "RateMenu");
    run.expectInside("rateTopText", "rateApp");
    run.expectInside("rateBottomText", "rateButtonTwo");

    // The prompt's button, as drawn, leads to the gate.
    run.tapMiddleOf("rateBottomText");
    h->advance(1200);
    ASSERT_EQ(run.state(), "parentalGate");
    for (int digit = 0; digit <= 9; ++digit)
        run.expectInside("gateKeyLabel" + std::to_string(digit), std::to_string(digit));
    for (int slot = 1; slot <= 3; ++slot) run.expectInside("gateNumber" + std::to_string(slot), "gateTextbox");
    const Box words = run.box("gateNumberWords"), panel = run.box("gatePanel"), textbox = run.box("gateTextbox");
    EXPECT_GT(words.yMin, panel.yMin);
    EXPECT_LT(words.yMax, textbox.yMin + 1) << "the words stand above the slots";

    // A parent taps the digits where they are drawn, and the gate opens.
    for (int digit : h->game.gate().challenge()) run.tapMiddleOf("gateKeyLabel" + std::to_string(digit));
    h->advance(2500);
    EXPECT_EQ(h->query("urls"), nlohmann::json::array({h->state()["rateThisAppURL"]}));
    ASSERT_EQ(run.state(), "title");

    run.tap(256, 345);
    h->advance(2500);
    ASSERT_EQ(run.state(), "select");
    run.expectInside("menuTitleText", "ribbonFront");
    const double rightEdge = h->state()["screenEdgeX"].get<double>() - 20;
    for (int i = 0; i < 3; ++i) {
        run.tap(rightEdge, 192);
        h->advance(1200);
    }
    ASSERT_EQ(h->state()["itemIndex"], 3) << "on the review card";
    run.expectInside("topText", "rateCard");
    run.expectInside("bottomText", "itemTwo");
}

TEST_P(TextPlacement, PopupWordsSitOnTheirButtonsAndTheNameOnTheBar) {
    run.startInScene(4);
    const Box name = run.box("lockText"), bar = run.box("gameUIBar");
    EXPECT_GE(name.yMin, bar.yMin);
    EXPECT_LE(name.yMax, bar.yMax);
    EXPECT_GE(name.xMin, h->state()["screenLeftX"].get<double>());
    EXPECT_LE(name.xMax, h->state()["screenEdgeX"].get<double>());

    const Box erase = run.box("eraseIcon");
    run.tap(erase.midX(), erase.midY());
    h->advance(600);
    ASSERT_EQ(run.state(), "confirmation");
    run.expectInside("confirmationText", "confirmationBG");
    run.expectInside("yesText", "yes");
    run.expectInside("noText", "no");
    EXPECT_LE(run.box("yes").yMax, run.box("no").yMin) << "the buttons do not overlap";

    // The word NO, tapped where it is drawn, keeps the stickers.
    run.tapMiddleOf("noText");
    h->advance(600);
    EXPECT_EQ(run.state(), "game");
    EXPECT_EQ(h->game.play().uiStickersPlaced.size(), 1u);
}

// Long names shrink to the gap between the undo arrow and the close chevron
// (moved off the centre first); a short one stays centred at full size.
TEST(StickerName, FitsBetweenTheBarsControlsOnEveryScreen) {
    struct Name {
        int stickerID;
        const char* desc;
    };
    const Name names[] = {{4, "BESSIE THE COW"}, {3, "CORDELIA CHICKEN"}, {10, "HANK THE HORSE"},
                          {91, "WIGGLES THE CATERPILLAR"}};
    for (const auto& screen : kScreens) {
        for (const Name& n : names) {
            SCOPED_TRACE(std::to_string(screen.first) + "x" + std::to_string(screen.second) + " " + n.desc);
            GameRun run("Linux", screen);
            run.startInScene(n.stickerID);
            const auto label = run.node("lockText");
            ASSERT_EQ(label.value("text", ""), n.desc);
            const Box name = boxOf(label), lock = run.box("unlockIcon"), chevron = run.box("closeIcon");
            EXPECT_GT(name.xMin, lock.xMax) << "clear of the lock control";
            EXPECT_GT(name.xMin, run.box("undoIcon").xMax) << "clear of the undo control";
            // The arrow is drawn in the middle 21 units of its icon.
            EXPECT_LT(name.xMax, chevron.midX() - 10.5) << "clear of the close chevron";
            if (std::string(n.desc) == "BESSIE THE COW") {
                EXPECT_NEAR(name.midX(), 256, 0.01) << "a short name stays centred";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlatformsAndScreens, TextPlacement,
                         ::testing::Combine(::testing::ValuesIn(kPlatforms), ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             std::erase(name, ' ');
                             const auto screen = std::get<1>(info.param);
                             return name + "_" + std::to_string(screen.first) + "x" + std::to_string(screen.second);
                         });

}  // namespace
}  // namespace tb::testing
