// SPDX-License-Identifier: GPL-2.0-or-later
// The promotion kit's pure rules: the weighted choice, what makes settings
// usable, plain file names, the server option, and what the network client refuses before it connects.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/curl_transport.h"
#include "promo/weighted_choice.h"
#include "shell/options.h"

namespace tb {
namespace {

// Builds options that carry nothing but a weighting, in the order given; nullopt leaves the
// weighting missing, which is a different input from 0.
std::vector<PromoOption> withWeights(const std::vector<std::optional<double>>& weights) {
    std::vector<PromoOption> options;
    for (const auto& w : weights) {
        PromoOption o;
        o.weighting = w;
        options.push_back(o);
    }
    return options;
}

// A weighting that is missing, 0 or negative counts as 1/n, then each is divided by the sum. For
// 3, missing, 1 the sum is 3 + 1/3 + 1 = 13/3, giving 9/13, 1/13 and 3/13. The running totals are
// about 0.692, 0.769 and 1, and the pick is the first option whose total exceeds r: 0.60 gives
// index 0, 0.70 gives index 1.
TEST(WeightedChoice, PicksByNormalisedWeightInListOrder) {
    struct Case {
        const char* what;
        std::vector<std::optional<double>> weights;
        double r;
        size_t expected;
        std::vector<double> normalised;  // empty: not checked
    };
    // Three edges of the rule: a total equal to r is not enough, so 0.5 passes over the first
    // half; a single option is picked with its weighting left at 0 rather than normalised; and the
    // long 0.999... literal rounds to 1.0 as a double, which no total exceeds, so the last option
    // is the fallback.
    const Case cases[] = {
        {"3, missing, 1 at 0.70", {3, std::nullopt, 1}, 0.70, 1, {9.0 / 13, 1.0 / 13, 3.0 / 13}},
        {"3, missing, 1 at 0.60", {3, std::nullopt, 1}, 0.60, 0, {}},
        {"halves stay halves; 0.5 is the second", {0.5, 0.5}, 0.5, 1, {0.5, 0.5}},
        {"0 and negative count as 1/n", {0, -2, 2}, 0.2, 1, {1.0 / 8, 1.0 / 8, 6.0 / 8}},
        {"one option even at weighting 0", {0}, 0.99, 0, {0}},
        {"rounding leaves none: the last", {1, 1}, 0.9999999999999999999, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = withWeights(c.weights);
        // The call writes the normalised weights back into the list, which is why the options are
        // a named variable that the loop below can read.
        EXPECT_EQ(pickWeighted(options, c.r), c.expected);
        for (size_t i = 0; i < c.normalised.size(); ++i)
            EXPECT_NEAR(*options[i].weighting, c.normalised[i], 1e-12) << "option " << i;
    }
    std::vector<PromoOption> none;
    EXPECT_FALSE(pickWeighted(none, 0.5));
}

// Normalising must be repeatable on its own result. The missing weighting becomes 1/13 in the
// first call and has to count as 1/13 in the second; taken as 1/3 again it would grow to 13/49,
// about 0.27, and the odds would drift with each pick.
TEST(WeightedChoice, TheNormalisedWeightsStayForTheNextCall) {
    auto options = withWeights({3, std::nullopt, 1});
    pickWeighted(options, 0.1);
    const auto once = *options[1].weighting;
    pickWeighted(options, 0.1);
    EXPECT_DOUBLE_EQ(*options[1].weighting, once);
}

TEST(PromoSettings, AnEntryMissingWhatTheGameNeedsIsNotUsable) {
    // The smallest details matter here: the image has a suffix, even if an empty one, while the
    // data file needs none, and the width is a number written as text that must still be read as
    // 150.
    const std::string ok = R"({"Google Play": {"files": [{"fileName": "a.png", "type": "image", "suffix": ""},
        {"fileName": "b.txt", "type": "data"}], "testGroups": {"g": -1}, "links": {"rateThisAppURL": "r"},
        "mainmenuPromo": [{"weighting": "heavy", "fileName": "p.png", "width": "150", "x": 4}]}})";
    std::string why;
    auto s = readStoreEntry(nlohmann::json::parse(ok), "Google Play", why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->files.size(), 2u);
    EXPECT_FALSE(s->files[1].isImage());
    EXPECT_EQ(s->rateThisAppURL(), "r");
    ASSERT_EQ(s->mainmenuPromo.size(), 1u);
    EXPECT_FALSE(s->mainmenuPromo[0].weighting) << "a weighting that is no number counts as missing";
    EXPECT_EQ(s->mainmenuPromo[0].width, 150);
    EXPECT_EQ(s->mainmenuPromo[0].x, 4);
    // The same text has no entry under this store's name, so there is nothing to read.
    EXPECT_FALSE(readStoreEntry(nlohmann::json::parse(ok), "Amazon", why));

    // In order: no object at the top, an entry that is text, files missing or not a list,
    // testGroups missing or not an object, links missing or without the rating address, an image
    // without a suffix, a file without a name, and a promotion that is no object.
    const char* unusable[] = {
        R"([1, 2])",
        R"({"Google Play": "text"})",
        R"({"Google Play": {"testGroups": {}, "links": {"rateThisAppURL": "r"}}})",
        R"({"Google Play": {"files": {}, "testGroups": {}, "links": {"rateThisAppURL": "r"}}})",
        R"({"Google Play": {"files": [], "links": {"rateThisAppURL": "r"}}})",
        R"({"Google Play": {"files": [], "testGroups": [], "links": {"rateThisAppURL": "r"}}})",
        R"({"Google Play": {"files": [], "testGroups": {}}})",
        R"({"Google Play": {"files": [], "testGroups": {}, "links": {}}})",
        R"({"Google Play": {"files": [{"fileName": "a.png", "type": "image"}], "testGroups": {}, "links": {"rateThisAppURL": "r"}}})",
        R"({"Google Play": {"files": [{"type": "data"}], "testGroups": {}, "links": {"rateThisAppURL": "r"}}})",
        R"({"Google Play": {"files": [], "testGroups": {}, "links": {"rateThisAppURL": "r"}, "mainmenuPromo": [3]}})",
    };
    for (const char* text : unusable) EXPECT_FALSE(readStoreEntry(nlohmann::json::parse(text), "Google Play", why)) << text;
}

// Two dots are refused as a whole name or as a step in a path, but not inside a longer name such
// as "a..b". The backslash counts as a separator on every platform.
TEST(PromoSettings, PlainFileNamesStayInTheirFolder) {
    for (const char* plain : {"a.png", "promoA@2x.png", "..a", "a..b", ".hidden"}) EXPECT_TRUE(isPlainFileName(plain)) << plain;
    for (const char* bad : {"", ".", "..", "../a.png", "a/b.png", "/etc/passwd", "a\\b.png"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
    // The explicit length keeps the NUL inside the string; built from the bare literal it would
    // end there and test just "a".
    EXPECT_FALSE(isPlainFileName(std::string("a\0b", 3)));
}

TEST(PromoFiles, TheKitNeverNamesAFileOfTheGame) {
    // Near misses that must stay allowed: a game file's name counts when it is the whole name or
    // is followed by a dot, so "savedData.txt2" and "mysavedData.txt" pass, and "locksmith.png"
    // merely begins like "lock".
    for (const char* ours : {"promoA@2x.png", "savedData", "savedData.txt2", "mysavedData.txt", "locksmith.png",
                             "doviraraDefaults.txt", ".hidden"})
        EXPECT_TRUE(isPromoFileName(ours)) << ours;
    // The game's names are refused in any case, since some file systems treat SAVEDDATA.TXT and
    // savedData.txt as one file, and so are the temporary, new, broken, partial and lock files
    // that go with them.
    for (const char* game : {"savedData.txt", "stickerData.txt", "favoriteData.txt", "doviraraSettings.txt",
                             "SAVEDDATA.TXT", "stickerData.txt.tmp-Ab12Cd", "savedData.txt.new-20240101-101010",
                             "favoriteData.txt.broken", "doviraraSettings.txt.broken-20240101-101010-2",
                             "doviraraDownload", "doviraraDownload.part-Ab12Cd", "tillowby.lock", "savedData.txt.lock",
                             ".lock", "lock", "../a.png", ""})
        EXPECT_FALSE(isPromoFileName(game)) << game;
}

TEST(PromoFiles, ASettingsTextNamesAtMost32FilesOfItsOwn) {
    // Entries are counted, not distinct names: the same name repeated up to the limit passes, and
    // one entry more is refused although the list then holds just two different names.
    std::vector<std::string> names(kMaxPromoFiles, "a.png");
    EXPECT_EQ(refusalOfFileNames(names), "");
    names.push_back("b.png");
    EXPECT_NE(refusalOfFileNames(names), "");
    // Well under the limit, a single unacceptable name refuses the whole list.
    EXPECT_NE(refusalOfFileNames({"a.png", "stickerData.txt"}), "");
    EXPECT_NE(refusalOfFileNames({"a.png", "sub/b.png"}), "");
}

TEST(PromoFiles, AnOptionsPictureStaysInsideThePackOrThePromotionFiles) {
    struct Case {
        const char* path;
        const char* fileName;
        bool stays;
    };
    // With "<promokit>" the name must pass as a promotion file's; with other paths it may include
    // folders. A ".." step is refused even where it would not leave the pack, as in "Images/UI/"
    // with "..", while "..UI" is an ordinary folder name. Rooted paths, drive letters and an empty
    // file name are refused too.
    const Case cases[] = {
        {"Images/UI/", "promo.png", true},        {"", "promo.png", true},
        {"Images/UI/", "sub/promo.png", true},    {"Images/..UI/", "promo..png", true},
        {"<promokit>", "promo.png", true},        {"<promokit>", "savedData.txt", false},
        {"<promokit>", "../promo.png", false},    {"<promokit>", "", false},
        {"../", "promo.png", false},              {"Images/../../", "promo.png", false},
        {"Images/UI/", "../../../x.png", false},  {"Images/UI/", "..", false},
        {"/etc/", "passwd", false},               {"/", "promo.png", false},
        {"C:", "promo.png", false},               {"Images\\..\\", "promo.png", false},
        {"Images/UI/", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(staysInItsPlace(c.path, c.fileName), c.stays) << c.path << c.fileName;
}

// Unlike a promotion that is no object, which makes the whole entry unusable, one with a bad place
// costs only itself: the entry is still read, and each one left out adds a reason to
// refusedPromos.
TEST(PromoSettings, APromotionFromOutsideItsPlaceIsLeftOutWithAReason) {
    const std::string text = R"({"Google Play": {"files": [], "testGroups": {}, "links": {"rateThisAppURL": "r"},
        "mainmenuPromo": [{"fileName": "p.png", "path": "../../"}, {"fileName": "p.png", "path": "Images/UI/"},
                          {"fileName": "stickerData.txt", "path": "<promokit>"}]}})";
    std::string why;
    auto s = readStoreEntry(nlohmann::json::parse(text), "Google Play", why);
    ASSERT_TRUE(s) << why;
    ASSERT_EQ(s->mainmenuPromo.size(), 1u);
    EXPECT_EQ(s->mainmenuPromo[0].path, "Images/UI/");
    ASSERT_EQ(s->refusedPromos.size(), 2u);
    EXPECT_NE(s->refusedPromos[0].find("\"../../\""), std::string::npos) << s->refusedPromos[0];
}

TEST(PromoSettings, OnlyMinusOneTestGroupsOfTheStoreAreDrawn) {
    auto all = nlohmann::json::parse(
        R"({"Google Play": {"testGroups": {"a": -1, "b": -1.0, "c": 0.25, "d": "-1"}}, "iTunes": {"testGroups": {"a": -1}}})");
    // A fixed draw makes the outcome exact. The number -1 is replaced whether written as an
    // integer or as -1.0; 0.25 is already assigned and stays, and the text "-1" is not a number to
    // draw for.
    assignTestGroups(all, "Google Play", [] { return 0.5; });
    EXPECT_EQ(all["Google Play"]["testGroups"], nlohmann::json::parse(R"({"a": 0.5, "b": 0.5, "c": 0.25, "d": "-1"})"));
    EXPECT_EQ(all["iTunes"]["testGroups"]["a"], -1);
}

// One trailing slash is accepted, but no path, query or user name. Ports run from 1 to 65535, so 0
// and 65536 fall just outside. Plain http passes here; whether it may be used is up to the
// transport's policy.
TEST(PromoServerOption, TakesASchemeHostAndPortOnly) {
    for (const char* ok : {"https://promo.example.org", "https://127.0.0.1:8443", "https://localhost:1/",
                           "http://127.0.0.1:8080"})
        EXPECT_TRUE(isServerAddress(ok)) << ok;
    for (const char* bad : {"", "promo.example.org", "ftp://host", "https://", "https://host/path", "https://host:0",
                            "https://host:65536", "https://host:80x", "https://user@host", "https://host?q", "file:///x"})
        EXPECT_FALSE(isServerAddress(bad)) << bad;
}

TEST(CurlTransport, RefusesSchemesOutsideThePolicyBeforeConnecting) {
    CurlTransport t;
    t.start(1, "http://127.0.0.1:9/pk/settings/x.js", "", kMaxBodyBytes);
    t.start(2, "ftp://127.0.0.1:9/x", "", kMaxBodyBytes);
    t.start(3, "file:///etc/passwd", "", kMaxBodyBytes);
    // Collected without a wait: the refusals must already be there when start returns.
    auto done = t.finished();
    ASSERT_EQ(done.size(), 3u);
    for (const auto& [id, r] : done) {
        EXPECT_TRUE(r.isError) << id;
        EXPECT_NE(r.reason.find("only https"), std::string::npos) << r.reason;
    }
    // The new policy applies to requests started after it is set, so the same address refused
    // above is now tried.
    NetPolicy plainHttp;
    plainHttp.allowPlainHttp = true;
    t.setPolicy(plainHttp);
    t.start(4, "http://127.0.0.1:9/pk/settings/x.js", "", kMaxBodyBytes);
    std::vector<std::pair<RequestId, NetResponse>> answered;
    // A real attempt finishes in its own time, so the loop polls, stopping at the first answer and
    // giving up after 200 rounds rather than hanging.
    for (int i = 0; i < 200 && answered.empty(); ++i) {
        t.wait(10);
        answered = t.finished();
    }
    // Exactly one answer also shows that finished hands over each result once: the three refusals
    // do not come back.
    ASSERT_EQ(answered.size(), 1u);
    // The request is still expected to fail, as nothing should be listening on that local port;
    // what matters is that the reason is no longer the policy's.
    EXPECT_TRUE(answered[0].second.isError);
    EXPECT_EQ(answered[0].second.reason.find("only https"), std::string::npos) << "http was tried: "
                                                                                  << answered[0].second.reason;
}

}  // namespace
}  // namespace tb
