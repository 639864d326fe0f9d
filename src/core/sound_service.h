// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Every sound of the game plays on a fixed, numbered channel, so a new sound
// of one kind cuts off the last sound of the same kind and never another kind.
// Music (channels 1 and 2) follows the saved music switch, every other sound
// the sound-effects switch.
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "save/saved_records.h"

namespace tb {

namespace channel {
constexpr int titleMusic = 1;
constexpr int gameMusic = 2;
constexpr int titleVoice = 7;
constexpr int click = 8;
constexpr int sceneNameFirst = 9;
constexpr int sceneNameLast = 10;
constexpr int letsDoIt = 9;
constexpr int gateAnswer = 10;
constexpr int pickUp = 11;
constexpr int drop = 12;
constexpr int tray = 13;
constexpr int unlock = 14;
constexpr int stickerName = 15;  // a sticker's spoken name, apart from every other voice
constexpr int stickerOneFirst = 20;
constexpr int stickerOneLast = 23;
constexpr int stickerTwoFirst = 24;
constexpr int stickerTwoLast = 27;
constexpr int outsideClick = 29;
}  // namespace channel

struct NamedSounds {
    SoundId gameMusic = 0, clickSound = 0, titleSoundOne = 0, titleSoundTwo = 0, letsDoItSound = 0;
    SoundId openTraySound = 0, closeTraySound = 0, deleteStickerSound = 0, deleteAllStickerSound = 0;
    SoundId selectStickerSound = 0, dropStickerSound = 0, lockStickerSound = 0, unlockStickerSound = 0;
    SoundId introMenuSound = 0;
};

class SoundService {
public:
    SoundService(Platform& platform, const SavedRecords& saved, std::string root, std::string appStore);

    // Loads the title music (called by init, before the other sounds).
    SoundId loadTitleMusic();
    // Loads every other sound of the game; once, at start-up.
    void loadSounds();

    // Plays a sound effect: nothing while effects are off; else stops the
    // channel, sets its volume to 1 and plays.
    void playReservedChannel(SoundId sound, int channel, int loops = 0);
    // A click of a control that leads out of the game: on some stores it goes
    // to the event-sound player, elsewhere it plays on `channel`.
    void playOutsideClick(int channel);
    void stopButtonSound();

    // A sticker animation's sound on the next rotating channel; returns the
    // channel used, or 0 when nothing played (effects off, "" or unknown key).
    int playStickerSoundOne(const std::string& key);
    int playStickerSoundTwo(const std::string& key);
    // A sticker's spoken name ("Audio/stickerName" + its picture name), on a
    // channel of its own; nothing while effects or the narration are off.
    void playStickerName(const std::string& stickerName);
    // The narration switch: on unless the saved record holds false.
    bool narrationOn() const;
    // A carousel item's name on the next of channels 9 and 10.
    void playSceneName(int soundNumber);

    // Music rules.
    void startTitleMusic();
    void enterScene();   // title music fades out, keeps playing
    void startGameMusic();
    void leaveScene();   // game music fades; title music returns after 1 s

    NamedSounds named;
    std::vector<SoundId> introSounds;
    std::vector<SoundId> levelMenuSounds;
    std::map<std::string, SoundId> stickerSounds;
    std::map<std::string, SoundId> stickerNameSounds;  // loaded as first spoken

    int selectChannel = channel::sceneNameFirst;
    int stickerChannelOne = channel::stickerOneFirst;
    int stickerChannelTwo = channel::stickerTwoFirst;

    // The sticker sound table: key -> file under "Audio/".
    static const std::vector<std::pair<std::string, std::string>>& stickerSoundFiles();

private:
    SoundId load(const std::string& file);
    int playSticker(const std::string& key, int& counter, int first, int last);
    Platform& platform_;
    const SavedRecords& saved_;
    std::string root_;
    std::string appStore_;
};

}  // namespace tb
