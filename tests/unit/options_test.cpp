// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: values outside each option's range are refused with a
// message naming the option, never wrapped or clamped into some other value.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include <nlohmann/json.hpp>

#include "shell/options.h"

namespace tb {
namespace {

// Feeds lists of words to parseOptions and checks either the values that come out or the refusal
// text. Parsed options are then laid over a BuildRecord to see which store's values win, and the
// last test holds the usage text against the man page and the README. A refusal shows as an empty
// optional with its reason in error, so a test reads error only after looking at the result.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) { return parseOptions(args, error); }

TEST(Options, ValuesOutOfRangeAreRefused) {
    // Several rows would look valid if cut to 32 bits: 4294967297 is 2^32 + 1 and would become
    // scene 1, 4294968576 is 2^32 + 1280 and would become a width of 1280, and the seed 4294967296
    // would become 0. The seed of twenty nines does not fit even 64 bits.
    const std::vector<std::vector<std::string>> refused = {
        {"--scene", "4294967297"}, {"--scene", "0"},          {"--scene", "10"},
        {"--scene", "-1"},         {"--scene", "3x"},         {"--screen", "16384x16384"},
        {"--screen", "8193x600"},  {"--screen", "15x600"},    {"--screen", "4294968576x720"},
        {"--screen", "1280x"},     {"--screen", "1280"},      {"--seed", "4294967296"},
        {"--seed", "-1"},          {"--seed", "99999999999999999999"},
        {"--safe-insets", "nan,0,0,0"},  {"--safe-insets", "0,inf,0,0"}, {"--safe-insets", "-1,0,0,0"},
        {"--safe-insets", "0,0,101,0"},  {"--safe-insets", "1,2,3"},     {"--safe-insets", "1,2,3,4,5"},
        {"--safe-insets", "1,2,3,4x"},   {"--environment", "phone"},     {"--scene"},
        {"--refresh-rate", "0"},         {"--refresh-rate", "1001"},     {"--refresh-rate", "59.94"},
        {"--multisample", "4"},          {"--multisample", "ON"},        {"--multisample"},
    };
    for (const auto& args : refused) {
        std::string error;
        // Some rows hold the option alone, so the second word is printed only when there is one.
        EXPECT_FALSE(parse(args, error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        // The message must begin with the option's name; finding it further on does not count.
        EXPECT_EQ(error.rfind(args[0], 0), 0u) << error;
    }
}

TEST(Options, TheEdgesOfEachRangeAreTaken) {
    std::string error;
    // Upper ends, with the height at its lower end of 16. The seed 4294967295 is 2^32 - 1, one
    // below the refused value.
    auto o = parse({"--scene", "9", "--screen", "8192x16", "--seed", "4294967295", "--safe-insets", "0,44.5,100,0",
                    "--refresh-rate", "1000"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, 9);
    EXPECT_EQ(o->screenWidth, 8192);
    EXPECT_EQ(o->screenHeight, 16);
    EXPECT_EQ(o->seed, 4294967295);
    ASSERT_TRUE(o->safeInsets);
    // The second of the four numbers is the top inset and the third the right one.
    EXPECT_EQ(o->safeInsets->top, 44.5);
    EXPECT_EQ(o->safeInsets->right, 100);
    EXPECT_EQ(o->refreshRate, 1000);
    o = parse({"--scene", "1", "--seed", "0", "--refresh-rate", "1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, 1);
    EXPECT_EQ(o->refreshRate, 1);
    // The option was not given here, so this is the default.
    EXPECT_EQ(o->multisample, Multisampling::automatic);
    // Only the first entry spells out std::pair; the element type of the whole list is deduced
    // from it.
    for (const auto& [word, choice] : {std::pair{"auto", Multisampling::automatic}, {"on", Multisampling::on},
                                       {"off", Multisampling::off}}) {
        o = parse({"--multisample", word}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->multisample, choice) << word;
    }
}

TEST(Options, AValueAfterAnEqualsSignIsTheNextWord) {
    std::string error;
    auto o = parse({"--scene=4", "--screen=1024x768", "--promo-server=https://127.0.0.1:9", "--model=AFT=MM",
                    "--headless"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, 4);
    EXPECT_EQ(o->screenWidth, 1024);
    EXPECT_EQ(o->promoServer, "https://127.0.0.1:9");
    EXPECT_EQ(o->model, "AFT=MM") << "only the first equals sign splits";
    EXPECT_TRUE(o->headless);
    // The word after --model is taken whole, so "--x=1" is neither split nor looked up as an
    // option.
    o = parse({"--country=", "--model", "--x=1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->country, "") << "an empty value is a value";
    EXPECT_EQ(o->model, "--x=1") << "the word after an option is its value";

    // Each refusal is compared only at its start, so the rest of the wording is free. A switch
    // refuses even the empty value in "--fullscreen=", and a value joined by an equals sign meets
    // the same range check as a separate word.
    for (const auto& [args, refusal] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--headless=yes"}, "--headless takes no value"},
             {{"--fullscreen="}, "--fullscreen takes no value"},
             {{"--scene=10"}, "--scene takes"},
             {{"--screen="}, "--screen takes"},
             {{"--bogus=1"}, "unknown option --bogus"},
         }) {
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_EQ(error.rfind(refusal, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// The record describes the desktop build; --store or --bundle lays its
// store build over it, then the option's own value.
TEST(Options, AStoreOrABundleMakesTheRecordsStoreBuild) {
    // The outer fields and those in storeBuild all differ, so a value taken from the wrong layer
    // shows up.
    const auto record = BuildRecord::fromJson(nlohmann::json::parse(R"({
        "appStore": "none", "bundleID": "desk", "rateURL": "", "promoServer": "",
        "storeBuild": {"appStore": "Shop", "bundleID": "shop.id", "rateURL": "https://shop/page",
                       "promoServer": "https://promo.shop"}})"));
    // With --store Amazon the store build first brings "Shop" and "shop.id"; the option then
    // replaces "Shop" and leaves the bundle alone.
    const struct {
        std::vector<std::string> args;
        const char *store, *bundle, *rateURL, *promoServer;
    } cases[] = {
        {{}, "none", "desk", "", ""},
        {{"--verbose"}, "none", "desk", "", ""},
        {{"--store", "Amazon"}, "Amazon", "shop.id", "https://shop/page", "https://promo.shop"},
        {{"--bundle", "other.id"}, "Shop", "other.id", "https://shop/page", "https://promo.shop"},
        {{"--store", "iTunes", "--promo-server", "https://127.0.0.1:9"}, "iTunes", "shop.id", "https://shop/page",
         "https://127.0.0.1:9"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto o = parseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->verbose, !c.args.empty() && c.args[0] == "--verbose");
        // The options are applied to the record in place, so each case needs its own copy;
        // otherwise store values would carry over into the next one.
        BuildRecord r = record;
        ASSERT_TRUE(applyBuildOptions(*o, r, error)) << error;
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.appStore, c.store) << what;
        EXPECT_EQ(r.bundleID, c.bundle) << what;
        EXPECT_EQ(r.rateURL, c.rateURL) << what;
        EXPECT_EQ(r.promoServer, c.promoServer) << what;
    }
    const BuildRecord builtIn;
    EXPECT_EQ(builtIn.bundleID, kNoPromotionBundle) << "without a record the program is the desktop build too";
    EXPECT_TRUE(builtIn.promoServer.empty());
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// Every option of --help is in the man page (as roff writes it) and in the
// README's option table.
TEST(Options, TheManPageAndTheReadmeListEveryOption) {
    // A file that cannot be opened reads as empty text.
    auto read = [](const std::string& path) {
        std::ifstream in(std::string(TILLOWBY_SOURCE_DIR) + "/" + path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string man = read("packaging/tillowby.6"), readme = read("README.md");
    ASSERT_FALSE(man.empty());
    const std::string usage = usageText();
    // Matches an option only at the start of a line indented by two spaces, so one mentioned
    // inside a description is not counted.
    const std::regex option(R"(\n  (--[a-z-]+))");
    int listed = 0;
    // The iterator points into usage, which therefore has to be a named string that outlives the
    // loop.
    for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it, ++listed) {
        const std::string name = (*it)[1];
        // Each hyphen is looked for as roff's escaped form, so --safe-insets is searched as
        // \-\-safe\-insets.
        EXPECT_NE(man.find(std::regex_replace(name, std::regex("-"), "\\-")), std::string::npos) << name;
        // The closing backquote is left out of the search, so a row may go on with the option's
        // value.
        EXPECT_NE(readme.find("| `" + name), std::string::npos) << name;
    }
    // Were the pattern to match nothing, the loop would check nothing and pass; this count
    // prevents that.
    EXPECT_GT(listed, 20);
}

}  // namespace
}  // namespace tb
