// SPDX-License-Identifier: GPL-2.0-or-later
// The sound service's channel plan on the headless mixer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/sound_service.h"
#include "platform/headless/headless_backend.h"
#include "support/game_harness.h"

namespace tb::testing {
namespace {

// Checks which mixer channels SoundService picks and which audio calls it makes, read back from
// the log of the headless platform's audio. SetUp builds the platform, the saved records and the
// service in that order, since each needs the ones before, and empties the log after loading so
// that a test sees only its own calls. Taking the log also clears it, so a test that looks at it
// twice keeps a copy.
struct SoundServiceTest : ::testing::Test {
    TempDir documents, resources;
    HeadlessBackend backend{512, 384};
    std::unique_ptr<Platform> platform;
    std::unique_ptr<SavedRecords> saved;
    std::unique_ptr<SoundService> sound;

    void SetUp() override {
        PlatformConfig config{documents.path(), resources.path(), {}, 1};
        platform = std::make_unique<Platform>(backend, config);
        platform->diagnostics.setEnabled(false);
        saved = std::make_unique<SavedRecords>(*platform);
        saved->savedData() = {{"enableSounds", true}, {"enableMusic", true}};
        sound = std::make_unique<SoundService>(*platform, *saved, "tillowby", "iTunes");
        platform->audio.setRecording(true);
        sound->loadSounds();
        platform->audio.takeLog();
    }
    std::vector<int> playedChannels() {
        std::vector<int> out;
        for (const auto& c : platform->audio.takeLog())
            if (c["call"] == "play") out.push_back(c["channel"]);
        return out;
    }
};

TEST_F(SoundServiceTest, StickerSoundsRotateOverFourChannelsEach) {
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(sound->playStickerSoundOne("cow"));
    EXPECT_EQ(first, (std::vector<int>{20, 21, 22, 23, 20}));
    // Four calls use up one whole rotation, so the fifth is expected back at 24, clear of the
    // first family's 20 to 23.
    for (int i = 0; i < 4; ++i) sound->playStickerSoundTwo("gallop");
    EXPECT_EQ(sound->playStickerSoundTwo("gallop"), 24);
}

TEST_F(SoundServiceTest, EmptyOrUnknownKeysLeaveTheCounterAlone) {
    EXPECT_EQ(sound->playStickerSoundOne(""), 0);
    EXPECT_EQ(sound->playStickerSoundOne("noSuchSound"), 0);
    // A refused call returns 0 and uses up no channel, so the next real sound would still get 20.
    EXPECT_EQ(sound->stickerChannelOne, 20);
    EXPECT_TRUE(playedChannels().empty());
}

TEST_F(SoundServiceTest, EffectsOffPlayNothingAndTouchNoChannel) {
    // Switched off after the service was built and loaded, so the setting has to be read at the
    // time of each play.
    saved->savedData()["enableSounds"] = false;
    sound->playReservedChannel(sound->named.clickSound, 8);
    EXPECT_EQ(sound->playStickerSoundOne("cow"), 0);
    // The whole log must be empty, not just free of plays: a lone volume call would fail here too.
    EXPECT_TRUE(platform->audio.takeLog().empty());
}

TEST_F(SoundServiceTest, PlayReservedChannelSetsFullVolumeThenPlays) {
    sound->playReservedChannel(sound->named.dropStickerSound, 12, 0);
    const auto log = platform->audio.takeLog();
    // The size is asserted because the lines below index both entries.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["call"], "volume");
    EXPECT_EQ(log[0]["volume"], 1);
    EXPECT_EQ(log[1]["call"], "play");
    EXPECT_EQ(log[1]["sound"], "tillowby/Audio/pop.mp3");
}

TEST_F(SoundServiceTest, SceneNamesAlternateOnNineAndTen) {
    for (int i = 0; i < 3; ++i) sound->playSceneName(3);
    EXPECT_EQ(playedChannels(), (std::vector<int>{9, 10, 9}));
}

TEST_F(SoundServiceTest, TablesLoadEverySoundAsItsOwnEntry) {
    EXPECT_EQ(sound->stickerSounds.size(), 68u);
    EXPECT_EQ(sound->introSounds.size(), 9u);
    EXPECT_EQ(sound->levelMenuSounds.size(), 10u);
    EXPECT_NE(sound->stickerSounds["voxie"], sound->named.titleSoundTwo) << "same file, separate sounds";
    EXPECT_EQ(platform->audio.pathOf(sound->stickerSounds["pig"]), "tillowby/Audio/pigNote2.mp3");
}

TEST_F(SoundServiceTest, LeavingASceneWithMusicOffLeavesTheTitleMusicAlone) {
    saved->savedData()["enableMusic"] = false;
    sound->leaveScene();
    // Two frames run after leaving, so that work put off to a later frame would reach the log as
    // well.
    platform->runFrame(1100);
    platform->runFrame(1120);
    for (const auto& c : platform->audio.takeLog()) EXPECT_NE(c["channel"], 1) << c.dump();
}

TEST_F(SoundServiceTest, OutsideClicksUseTheEventPlayerOnSomeStores) {
    // A second service on the same platform writes to the same log, so the order of the calls
    // tells the two apart: the first entry is this one's, the last the fixture's.
    SoundService google(*platform, *saved, "tillowby", "Google Play");
    google.loadSounds();
    platform->audio.takeLog();
    google.playOutsideClick(8);
    sound->playOutsideClick(8);
    const auto log = platform->audio.takeLog();
    EXPECT_EQ(log.front()["call"], "playEvent");
    EXPECT_EQ(log.back()["call"], "play");
    EXPECT_EQ(log.back()["channel"], 8);
}

}  // namespace
}  // namespace tb::testing
