// SPDX-License-Identifier: GPL-2.0-or-later
// The title's promotion button and the carousel's promotion card, from the
// shipped promotion settings, as a parent and a child meet them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "parents/parental_gate.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

constexpr double kTitleReady = 5500;

// documents is declared first so that it outlives the game built on it.
struct PromoButtonTest : ::testing::Test {
    TempDir documents;
    std::unique_ptr<GameHarness> h;

    void start(HarnessOptions o = {}) {
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(kTitleReady);
    }
    // Types the digits the gate asks for on its keypad.
    void passGate() {
        // Gives the gate time to appear before its digits are read and typed.
        h->advance(1200);
        for (int d : h->game.gate().challenge()) {
            // The keypad has two rows of five, 1 to 9 and then 0, hence index 9 for 0. Digit 7 has
            // index 6, the second key of the lower row: x = 256 - 54 = 202 and y = 192 + 78.5 + 27
            // = 297.5.
            const int i = d == 0 ? 9 : d - 1;
            tap(256 + (i % 5 - 2) * 54, 192 + 78.5 + (i < 5 ? -27 : 27));
        }
        h->advance(2500);
    }
    nlohmann::json button() {
        // Gives a null value when no such node exists, so callers can tell a missing button from a
        // hidden one.
        auto found = nodesNamed(h->query("dump"), "promo");
        return found.empty() ? nlohmann::json() : found[0];
    }
    void tap(double x, double y) {
        h->run("touch began " + std::to_string(x) + " " + std::to_string(y) + "\nadvance 17\ntouch ended " +
               std::to_string(x) + " " + std::to_string(y) + "\nadvance 17\n");
    }
};

TEST_F(PromoButtonTest, TheButtonSlidesInAsksForTheGateAndOpensItsLinkAfterIt) {
    start();
    const auto b = button();
    ASSERT_FALSE(b.is_null());
    const auto s = h->state();
    // The place is measured from the visible screen's own left and top edges, 90 and 48 units in,
    // and not from the origin of the coordinates.
    EXPECT_NEAR(b["x"].get<double>(), s["screenLeftX"].get<double>() + 90, 1e-3);
    EXPECT_NEAR(b["y"].get<double>(), s["screenTopY"].get<double>() + 48, 1e-3);
    EXPECT_EQ(b["alpha"], 1);
    EXPECT_EQ(b["image"], "tillowby/Images/UI/promoPlovette.png");

    h->query("urls");
    tap(b["x"], b["y"]);
    EXPECT_EQ(h->state()["nextScene"], "promo");
    EXPECT_EQ(h->state()["currentState"], "parentalGate");
    EXPECT_TRUE(h->query("urls").empty()) << "nothing opens before the gate";
    passGate();
    EXPECT_EQ(h->query("urls"),
              nlohmann::json::array({"https://play.google.com/store/apps/details?id=com.quillopgames.plovette"}));
    EXPECT_EQ(h->state()["currentState"], "title");
    EXPECT_TRUE(h->state()["buttonsActive"]);

    // Play: the button goes up out of sight and takes no touches there.
    tap(256, 250);
    h->advance(800);
    EXPECT_EQ(button()["alpha"], 0);
    EXPECT_EQ(button()["y"], -100);
}

TEST_F(PromoButtonTest, NoButtonWhenSwitchedOffOnATvDeviceOrOnOuya) {
    struct Case {
        const char* what;
        std::string store, model;
        bool switchedOff;
    };
    const Case cases[] = {{"switched off", "", "", true}, {"Fire TV", "Amazon", "AFTMM", false}, {"Ouya", "Ouya", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written whole for each case, so nothing that the run before saved in it
        // carries over.
        documents.write("savedData.txt", std::string(R"({"appOpenNum": 1, "showPopupAt": 0, "enablePromo": )") +
                                             (c.switchedOff ? "false" : "true") + "}");
        HarnessOptions o;
        o.store = c.store;
        o.model = c.model;
        start(o);
        const auto b = button();
        // A missing node and an invisible one both count as no button. The invisible one is tapped
        // at the button's usual place too, to show that it takes no touches.
        if (!b.is_null()) {
            EXPECT_EQ(b["alpha"], 0);
            tap(h->state()["screenLeftX"].get<double>() + 90, h->state()["screenTopY"].get<double>() + 48);
        }
        EXPECT_EQ(h->state()["currentState"], "title");
        EXPECT_NE(h->state()["nextScene"], "promo");
    }
}

TEST_F(PromoButtonTest, TheCarouselCardOpensTheAdvertisedAppsStorePageAfterTheGate) {
    start();
    // This tap leaves the title for the carousel.
    tap(256, 345);
    h->advance(2500);
    const auto& items = h->game.carousel().items();
    ASSERT_EQ(items.back().levelID, 30) << "the promotion card comes last";
    // Sets the index directly instead of swiping through the cards. The 2000 ms then let the
    // carousel bring the last card to the middle, where the tap at (256, 192) meets it.
    h->game.app().state.itemIndex = static_cast<int>(items.size()) - 1;
    h->advance(2000);
    h->query("urls");
    tap(256, 192);
    EXPECT_EQ(h->state()["nextScene"], "selectableChar");
    EXPECT_TRUE(h->query("urls").empty()) << "nothing opens before the gate";
    passGate();
    const auto opened = h->query("urls");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].get<std::string>().find("plovette"), std::string::npos) << opened.dump();
    // After the gate the child is back at the carousel, not on the title.
    EXPECT_EQ(h->state()["currentState"], "select");
}

}  // namespace
}  // namespace tb::testing
