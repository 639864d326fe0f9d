// SPDX-License-Identifier: GPL-2.0-or-later
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "catalogue/scene_catalogue.h"
#include "catalogue/sticker_catalogue.h"

namespace tb {
namespace {

// Covers how JSON becomes sticker and scene catalogues and how lookups in them answer. A file or
// an inline literal is parsed and handed to fromJson, which gives back either a catalogue or
// nothing plus a reason in the error string. Most sticker tests go through load and a fixture,
// while the tests of odd values write their JSON in place. Stickers tolerate bad values by falling
// back, whereas a bad scene refuses the whole list.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// A refused fixture is recorded as a failure, then an empty catalogue is returned. EXPECT is
// needed here because ASSERT macros can only be used in functions that return void.
StickerCatalogue load(const std::string& name) {
    std::string error;
    auto c = StickerCatalogue::fromJson(readJson(std::string(TILLOWBY_FIXTURES) + "/catalogue/" + name), error);
    EXPECT_TRUE(c) << error;
    return c.value_or(StickerCatalogue{});
}

TEST(StickerCatalogue, ReferenceResolvesToTheFullRecord) {
    const StickerCatalogue c = load("stickerDetails.json");
    // Categories are numbered from one but stored from zero: index 0 is category 1, whose entries
    // point at records elsewhere, here category 2, number 4.
    const StickerRef first = c.categories()[0].references.at(0);
    EXPECT_EQ(first, (StickerRef{2, 4}));
    const StickerRecord* cow = c.find(first);
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(cow->desc, "BESSIE THE COW");
    EXPECT_EQ(cow->w, 188);
    ASSERT_EQ(cow->animations.size(), 1u);
    const StickerAnimation& a = cow->animations[0];
    EXPECT_EQ(a.motion, Motion::flyLeft);
    EXPECT_EQ(a.effect, Effect::dust);
    EXPECT_EQ(a.particleOffsetX, -35);
    EXPECT_EQ(a.particleOffsetY, 70);
    EXPECT_EQ(a.soundTwo, "gallop");
    const StickerRecord* hen = c.find(2, 3);
    ASSERT_NE(hen, nullptr);
    EXPECT_DOUBLE_EQ(hen->animations[0].anchorX, 0.3);
    EXPECT_DOUBLE_EQ(hen->animations[0].anchorY, 0.9);
}

TEST(StickerCatalogue, LookupMissesAndDuplicates) {
    const StickerCatalogue c = load("stickerDetails.json");
    EXPECT_EQ(c.find(2, 99), nullptr);
    EXPECT_EQ(c.find(1, 4), nullptr) << "category 1 holds references, not records";
    EXPECT_EQ(c.find(9, 4), nullptr);
    // Number 4 exists in category 2, so a search that ignored the category would wrongly find it
    // here.
    EXPECT_EQ(c.find(3, 4), nullptr) << "numbers are per category";
    ASSERT_NE(c.find(2, 10), nullptr);
    EXPECT_EQ(c.find(2, 10)->desc, "DUCK AGAIN") << "the last matching record wins";
}

TEST(StickerCatalogue, OldPositionsTranslateToNumbers) {
    const StickerCatalogue old = load("stickerDetailsOld.json");
    // Each row holds a set, a position counted from one and the number expected there. Set 2 has
    // three stickers, so positions 0 and 4 fall just outside it and give no number, as does set 5.
    const std::tuple<int, int, std::optional<int>> cases[] = {
        {2, 1, 4}, {2, 2, 6}, {2, 3, 3}, {3, 1, 88}, {2, 0, std::nullopt}, {2, 4, std::nullopt}, {5, 1, std::nullopt}};
    for (const auto& [set, position, number] : cases)
        EXPECT_EQ(old.numberAtPosition(set, position), number) << set << "," << position;
}

TEST(StickerCatalogue, WalkCoversCategoriesTwoUpInOrder) {
    const auto all = load("stickerDetails.json").allStickers();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front(), (StickerRef{2, 4}));
    // 88 comes before 9, so the walk keeps the stored order and doesn't sort by number.
    EXPECT_EQ(all[5], (StickerRef{3, 88}));
    EXPECT_EQ(all.back(), (StickerRef{3, 9}));
}

TEST(StickerCatalogue, BrokenFormsAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(StickerCatalogue::fromJson(nlohmann::json::object(), error));
    EXPECT_FALSE(error.empty());
    // The outer array is right this time, but its one category has no sticker list.
    EXPECT_FALSE(StickerCatalogue::fromJson(nlohmann::json::parse(R"([{"button": "all"}])"), error));
}

TEST(StickerCatalogue, NumbersOutOfRangeNameNoSticker) {
    std::string error;
    // 1e308 is a valid JSON number that no int can hold, and 4294967297 is 2^32 + 1, which would
    // turn into 1 if cut to 32 bits. Each must read as 0 instead, and only the bad half of a
    // reference is lost: the second keeps its set 2.
    auto c = StickerCatalogue::fromJson(nlohmann::json::parse(R"([
        {"stickers": [{"setID": 1e308, "stickerID": -1e308}, {"setID": 2, "stickerID": 4294967297}]},
        {"stickers": [{"name": "4", "w": -1e308, "scaleMax": "big", "animations": [{"anchor": [1e308, 0.5]}]}]}])"),
                                        error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->categories()[0].references[0], (StickerRef{0, 0}));
    EXPECT_EQ(c->categories()[0].references[1], (StickerRef{2, 0}));
    // A scaleMax of the wrong kind doesn't cost the sticker its record, which is still found by
    // the number in its name.
    EXPECT_EQ(c->find(2, 4)->scaleMax, 2) << "the default";
}

TEST(StickerCatalogue, UnknownMotionsAndEffectsAreNamedOnceAtLoading) {
    std::string error;
    // The empty first category is there so that the stickers land in category 2.
    auto c = StickerCatalogue::fromJson(nlohmann::json::parse(R"([{"stickers": []},
        {"stickers": [{"name": "4", "animations": [{"id": "glide", "particles": "glitter"},
                                                   {"id": "", "particles": ""}, {"id": "float"}]}]}])"),
                                        error);
    ASSERT_TRUE(c) << error;
    const auto& animations = c->find(2, 4)->animations;
    EXPECT_EQ(animations[0].motion, Motion::still) << "an unknown motion stands still";
    EXPECT_EQ(animations[0].effect, Effect::none);
    EXPECT_EQ(animations[1].motion, std::nullopt) << "sounds only";
    EXPECT_EQ(animations[2].motion, Motion::floating);
    // One message for each unknown name, motion before effect; the known "float" adds none.
    ASSERT_EQ(c->diagnostics().size(), 2u);
    EXPECT_NE(c->diagnostics()[0].find("\"glide\""), std::string::npos);
    EXPECT_NE(c->diagnostics()[1].find("\"glitter\""), std::string::npos);
}

TEST(SceneCatalogue, ValuesOfTheWrongKindOrOutOfRangeAreRefused) {
    // In turn: an id too large for an int, an imageID of 2^32 + 1, text for a width, a number for
    // a line of text, and no imageID at all.
    for (const char* scene : {R"([{"id": 1e308, "imageID": 1}])", R"([{"id": 1, "imageID": 4294967297}])",
                              R"([{"id": 1, "imageID": 1, "w": "wide"}])", R"([{"id": 1, "imageID": 1, "line1": 3}])",
                              R"([{"id": 1}])"}) {
        std::string error;
        EXPECT_FALSE(SceneCatalogue::fromJson(nlohmann::json::parse(scene), error)) << scene;
        EXPECT_NE(error.find("scene 1"), std::string::npos) << error;
    }
}

TEST(SceneCatalogue, ShippedScenesMatchTheirIdsAndPictures) {
    std::string error;
    // Reads the shipped data, not a fixture, so editing that file can mean changing the values
    // below.
    auto c = SceneCatalogue::fromJson(readJson(std::string(TILLOWBY_SOURCE_DIR) + "/content/data/menuDetails.json"), error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->scenes().size(), 9u);
    // Indexed by id - 1: scene 3, for instance, shows picture 9.
    const int pictures[] = {1, 2, 9, 4, 3, 6, 5, 7, 8};
    for (int id = 1; id <= 9; ++id) {
        const SceneRecord* s = c->byId(id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->id, id);
        EXPECT_EQ(s->imageID, pictures[id - 1]);
        EXPECT_EQ(s->line2, "");
        EXPECT_EQ(s->sound, id);
        EXPECT_EQ(s->intro, id);
    }
    EXPECT_EQ(c->byId(4)->spacing, 77);
    EXPECT_EQ(c->byId(4)->messageTime, 2900);
    EXPECT_EQ(c->byId(3)->line1, "Pigs love to cool\noff in the mud.");
    EXPECT_EQ(c->byId(0), nullptr);
    EXPECT_EQ(c->byId(10), nullptr);
}

}  // namespace
}  // namespace tb
