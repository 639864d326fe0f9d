// SPDX-License-Identifier: GPL-2.0-or-later
// Which addresses may leave the game, the affiliate suffix of store links and
// the rate reminder's schedule over successive openings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/outside_links.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Tests the way out of the game from the address check up to the reminder. The first test calls
// isSafeAddress directly; the others drive a whole game through GameHarness and read back the
// addresses it opened. An address gets out only between beginGatedAction and endGatedAction, and
// only if it passes the check. The reminder's tests work through saved counters, which stand for
// earlier openings of the game.
TEST(SafeAddress, OnlyWebAndListedStoreSchemes) {
    // Web schemes pass without being listed; a store scheme passes only if it is in this list,
    // whatever its letter case.
    const std::vector<std::string> stores = {"market", "itms-apps"};
    const struct {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://www.quillopgames.com/privacy", true},
        {"HTTPS://example.com", true},
        {"http://example.com/a?b=c", true},
        {"market://details?id=com.quillopgames.plovette", true},
        {"ITMS-APPS://apps.apple.com/app/id1", true},
        {"amzn://apps/android?p=x", false},  // not listed by this build
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://x#Intent;end", false},
        {"https:", false},
        {"https://", false},
        {"https:///path", false},
        {"//example.com", false},
        {"example.com", false},
        {"", false},
        {"market:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"1http://example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeAddress(c.url, stores), c.safe) << c.url;
}

// Every test gets a fixture of its own and so a fresh game, but cases looped inside one test share
// it and must reset what they depend on.
class OutsideLinksAndReminder : public ::testing::Test {
protected:
    // The store link loop relies on each call giving only the addresses opened since the one
    // before, as every case there expects just its own.
    std::vector<std::string> urls() { return h.query("urls").get<std::vector<std::string>>(); }
    GameHarness h;
};

TEST_F(OutsideLinksAndReminder, NothingOpensOutsideAGatedActionAndUnsafeAddressesNeverDo) {
    OutsideLinks& links = h.game.links();
    EXPECT_FALSE(links.open("https://example.com/"));
    links.beginGatedAction();
    EXPECT_FALSE(links.open("file:///etc/passwd"));
    EXPECT_TRUE(links.open("https://example.com/"));
    links.endGatedAction();
    // The address is as acceptable as the one before it; only the closed gate stops it.
    EXPECT_FALSE(links.open("https://example.com/again"));
    EXPECT_EQ(urls(), std::vector<std::string>{"https://example.com/"});
}

TEST_F(OutsideLinksAndReminder, StoreLinksTakeTheSuffixOfTheCountryOrTheDefault) {
    SettingsRecord& record = h.game.settingsLua();
    // Suffixes are keyed by country, and "default" serves a country that has no key of its own: US
    // gets "&ref=all" here but nothing from countryOnly.
    const StoreEntry withDefault{{{"GB", "&ref=gb"}, {"default", "&ref=all"}}};
    const StoreEntry countryOnly{{{"GB", "&ref=gb"}}};
    const struct {
        const char* store;
        std::optional<StoreEntry> googlePlay;
        const char* country;
        const char* suffix;
    } cases[] = {
        {"Google Play", withDefault, "GB", "&ref=gb"},
        {"Google Play", withDefault, "US", "&ref=all"},
        {"Amazon", withDefault, "FR", "&ref=all"},
        {"Google Play", countryOnly, "US", ""},
        {"Google Play", std::nullopt, "GB", ""},  // the shipped record has no entries
        {"Samsung", withDefault, "GB", ""},
        {"Ouya", withDefault, "GB", ""},
        {"Amazon FTV", withDefault, "GB", ""},
    };
    for (const auto& c : cases) {
        // Only the Google Play entry is filled, yet the Amazon row expects its suffix, so both
        // stores share that entry. Samsung, Ouya and Amazon FTV must not pick it up.
        record.googlePlay = c.googlePlay;
        record.chooseStoreEntry(c.store);
        h.platform.facts.country = c.country;
        h.game.links().beginGatedAction();
        h.game.alertLink().openAppStoreURL("https://store.example/app?id=1");
        h.game.links().endGatedAction();
        EXPECT_EQ(urls(), std::vector<std::string>{std::string("https://store.example/app?id=1") + c.suffix})
            << c.store << " " << c.country;
    }
}

// Runs the reminder as `openings` successive starts do; answers each alert
// with `answer` and returns the openings on which it showed.
std::vector<int> showings(GameHarness& h, AlertLinkValues v, int openings, int answer) {
    std::vector<int> shown;
    for (int i = 1; i <= openings; ++i) {
        h.game.alertLink().alertLink(true, v, "https://store.example/tillowby");
        if (h.platform.alerts.open()) {
            shown.push_back(i);
            // Answers count from 1, in the order of the buttons: 1 is "No thanks" and 2 is "Rate 5
            // stars".
            h.platform.alerts.answer(answer);
        }
    }
    return shown;
}

TEST_F(OutsideLinksAndReminder, TheReminderKeepsItsSchedule) {
    SavedRecords& saved = h.game.app().saved;
    AlertLinkValues v;
    // With frequency 5 and 3 iterations the alert shows at openings 5, 10 and 15. The third
    // showing still moves showPopupAt on to 20, but opening 20 stays silent because the iterations
    // are used up. Frequency 0 never shows the alert and leaves showPopupAt at 0.
    const struct {
        int frequency, iterations, answer, openings;
        std::vector<int> shown;
        long long showPopupAt;
    } cases[] = {
        {0, 3, 1, 12, {}, 0},
        {5, 3, 1, 25, {5, 10, 15}, 20},
        {5, 3, 2, 25, {5, 10, 15}, 20},  // a parent who rated is reminded all the same
        {1, 2, 1, 4, {1, 2}, 3},
    };
    for (const auto& c : cases) {
        // Puts the saved state back to that of a first start, since the previous case left its
        // counts behind.
        saved.setCounter("appOpenNum", 0);
        saved.setCounter("showPopupAt", 0);
        saved.setFlag("rateInlineTouched", false);
        v.frequency = c.frequency;
        v.iterations = c.iterations;
        EXPECT_EQ(showings(h, v, c.openings, c.answer), c.shown) << "frequency " << c.frequency;
        EXPECT_EQ(saved.counter("appOpenNum"), c.openings);
        EXPECT_EQ(saved.counter("showPopupAt"), c.showPopupAt);
        // The flag needs both the rating answer and an alert that really showed.
        EXPECT_EQ(saved.flag("rateInlineTouched"), c.answer == 2 && !c.shown.empty());
    }
    EXPECT_TRUE(urls().empty()) << "the store page waits for the parental gate";
}

TEST_F(OutsideLinksAndReminder, TheAlertShowsOnlyTheNoAndYesButtonsAndNoThanksChangesNothing) {
    SavedRecords& saved = h.game.app().saved;
    // The call below counts one more opening, from 4 to 5, and so reaches the 5 stored in
    // showPopupAt.
    saved.setCounter("appOpenNum", 4);
    saved.savedData()["showPopupAt"] = "5";  // a text form counts as its number
    AlertLinkValues v;
    v.frequency = 5;
    h.game.alertLink().alertLink(true, v, "https://store.example/tillowby");
    ASSERT_TRUE(h.platform.alerts.open());
    EXPECT_EQ(h.platform.alerts.open()->buttons, (std::vector<std::string>{"No thanks", "Rate 5 stars"}));
    EXPECT_EQ(h.platform.alerts.open()->message, "Help spread the word by rating us 5 stars!");
    EXPECT_EQ(saved.counter("showPopupAt"), 10) << "moved on as soon as it showed";
    // Taken after the alert showed, because showing it has already changed the counters; the
    // comparison then covers the answer alone.
    const auto before = saved.savedData();
    h.platform.alerts.answer(1);
    EXPECT_EQ(saved.savedData(), before);
}

TEST_F(OutsideLinksAndReminder, WithoutCountingTheAlertShowsAtOnceAndLeavesTheCounters) {
    SavedRecords& saved = h.game.app().saved;
    saved.setCounter("appOpenNum", 7);
    saved.setCounter("showPopupAt", 3);
    // The false argument turns counting off, so the alert appears even with default values and an
    // opening count that is not due.
    h.game.alertLink().alertLink(false, AlertLinkValues{}, "https://store.example/tillowby");
    EXPECT_TRUE(h.platform.alerts.open());
    EXPECT_EQ(saved.counter("appOpenNum"), 7);
    EXPECT_EQ(saved.counter("showPopupAt"), 3);
}

}  // namespace
}  // namespace tb::testing
