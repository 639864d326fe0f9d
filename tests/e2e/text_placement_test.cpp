// Every label sits on its plate, whatever platform the build stands for and
// whatever the screen: the rate prompt and review card, the parental gate
// (tapping the digits as drawn passes it), the carousel's ribbon, the
// clear-all popup (tapping the word NO keeps the stickers) and the play bar's
// sticker name, which keeps clear of the controls beside it however long.
#include <gtest/gtest.h>

#include <tuple>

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

class TextPlacement : public ::testing::TestWithParam<std::tuple<const char*, std::pair<int, int>>> {
protected:
    HarnessOptions options(int scene = 0) const {
        HarnessOptions o;
        o.platformName = std::get<0>(GetParam());
        o.width = std::get<1>(GetParam()).first;
        o.height = std::get<1>(GetParam()).second;
        o.scene = scene;
        return o;
    }
    // A run whose title offers the rate prompt and whose carousel holds the review card.
    void startAtTitle() {
        auto data = nlohmann::json::parse(TempDir::readFile(std::string(TILLOWBY_RESOURCES_DIR) + "/parentsDefaults.txt"));
        data["appOpenNum"] = 39;
        documents.write("savedData.txt", data.dump());
        h = std::make_unique<GameHarness>(options(), &documents);
        h->advance(5500);
    }
    // Scene 1 with one sticker, tapped so the bar names it.
    void startInScene(int setID, int stickerID) {
        documents.write("stickerData.txt", nlohmann::json::array({nlohmann::json::array({{{"setID", setID},
                                                                                           {"stickerID", stickerID},
                                                                                           {"x", 250},
                                                                                           {"y", 250},
                                                                                           {"rotation", 0},
                                                                                           {"scale", 1},
                                                                                           {"locked", false}}})})
                                               .dump());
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
    // The box of the one shown object of that name.
    Box box(const std::string& name) {
        const auto nodes = findNodes(h->query("dump"), [&](const nlohmann::json& n) {
            return n.value("name", "") == name && n.value("visible", false);
        });
        EXPECT_EQ(nodes.size(), 1u) << name;
        return nodes.empty() ? Box{} : boxOf(nodes[0]);
    }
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
};

TEST_P(TextPlacement, PromptGateCarouselAndReviewCardLabelsSitOnTheirPlates) {
    startAtTitle();
    ASSERT_EQ(state(), "RateMenu");
    expectInside("rateTopText", "rateApp");
    expectInside("rateBottomText", "rateButtonTwo");

    // The prompt's button, as drawn, leads to the gate.
    tapMiddleOf("rateBottomText");
    h->advance(1200);
    ASSERT_EQ(state(), "parentalGate");
    for (int digit = 0; digit <= 9; ++digit)
        expectInside("gateKeyLabel" + std::to_string(digit), std::to_string(digit));
    for (int slot = 1; slot <= 3; ++slot) expectInside("gateNumber" + std::to_string(slot), "gateTextbox");
    const Box words = box("gateNumberWords"), panel = box("gatePanel"), textbox = box("gateTextbox");
    EXPECT_GT(words.yMin, panel.yMin);
    EXPECT_LT(words.yMax, textbox.yMin + 1) << "the words stand above the slots";

    // A parent taps the digits where they are drawn, and the gate opens.
    for (int digit : h->game.gate().challenge()) tapMiddleOf("gateKeyLabel" + std::to_string(digit));
    h->advance(2500);
    EXPECT_EQ(h->query("urls"), nlohmann::json::array({h->state()["rateThisAppURL"]}));
    ASSERT_EQ(state(), "title");

    tap(256, 345);
    h->advance(2500);
    ASSERT_EQ(state(), "select");
    expectInside("menuTitleText", "ribbonFront");
    const double rightEdge = h->state()["screenEdgeX"].get<double>() - 20;
    for (int i = 0; i < 3; ++i) {
        tap(rightEdge, 192);
        h->advance(1200);
    }
    ASSERT_EQ(h->state()["itemIndex"], 3) << "on the review card";
    expectInside("topText", "rateCard");
    expectInside("bottomText", "itemTwo");
}

TEST_P(TextPlacement, PopupWordsSitOnTheirButtonsAndTheNameOnTheBar) {
    startInScene(2, 4);
    const Box name = box("lockText"), bar = box("gameUIBar");
    EXPECT_GE(name.yMin, bar.yMin);
    EXPECT_LE(name.yMax, bar.yMax);
    EXPECT_GE(name.xMin, h->state()["screenLeftX"].get<double>());
    EXPECT_LE(name.xMax, h->state()["screenEdgeX"].get<double>());

    const Box erase = box("eraseIcon");
    tap(erase.midX(), erase.midY());
    h->advance(600);
    ASSERT_EQ(state(), "confirmation");
    expectInside("confirmationText", "confirmationBG");
    expectInside("yesText", "yes");
    expectInside("noText", "no");
    EXPECT_LE(box("yes").yMax, box("no").yMin) << "the buttons do not overlap";

    // The word NO, tapped where it is drawn, keeps the stickers.
    tapMiddleOf("noText");
    h->advance(600);
    EXPECT_EQ(state(), "game");
    EXPECT_EQ(h->game.play().uiStickersPlaced.size(), 1u);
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
