// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/sound_service.h"

namespace tb {

namespace {

// The order is part of the interface: playSceneName(1) plays the first entry and playSceneName(10)
// the last, so moving a line changes which name is spoken.
const char* const kLevelMenuSoundFiles[] = {
    "theBarnyard.mp3",   "goneFishin.mp3",    "thePigPen.mp3",    "grannysHouse.mp3",
    "theOldBridge.mp3",  "dragonflyPond.mp3", "freshVeggies.mp3", "papasOrchard.mp3",
    "theBarn.mp3",       "readyForANewChallenge.mp3"};

// The intro files are numbered from 1, so loadSounds asks for "intro1.mp3" to "intro9.mp3".
constexpr int kIntroCount = 9;
// Used both for the fades and for the timer in leaveScene, so the game music is stopped only when
// its fade has had its full time.
constexpr double kMusicFadeMs = 1000;

}  // namespace

const std::vector<std::pair<std::string, std::string>>& SoundService::stickerSoundFiles() {
    // The lambda runs on the first call only; later calls return the same table, so the reference
    // stays good for the rest of the run.
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        std::vector<std::pair<std::string, std::string>> t;
        // These keys share their file's name: "horse" gives "horse.mp3".
        for (const char* key :
             {"horse", "goat", "cat", "mouse", "sheep1", "sheep2", "boingLong", "boingShort", "splash", "bark",
              "raspberry", "yehaw", "coin", "saw", "spin", "wiggle", "mmmm", "hey", "gallop", "pop", "kiss", "owl",
              "gate", "honk", "basketball", "hinge", "girlLaugh", "boyLaugh", "maleHi", "maleHiThere", "bugTalk",
              "hum", "tent", "wagon", "slurp", "reel", "tractor", "fire", "chomp", "plane", "wood", "helicopter"})
            t.emplace_back(key, std::string(key) + ".mp3");
        // These keys differ from their file's name, and a key may resemble another key's file:
        // "boing2" plays "boing.mp3", while "boing" plays "cartoonBoing2.mp3".
        const std::pair<const char*, const char*> renamed[] = {
            {"cow", "cow1.mp3"},          {"duck", "duck1.mp3"},          {"duckling", "duck2.mp3"},
            {"chicken", "chicken1.mp3"},  {"pig", "pigNote2.mp3"},        {"bushes", "leaves.mp3"},
            {"bird1", "birdTune.mp3"},    {"bird2", "tweeting.mp3"},      {"whistle", "birdTune2.mp3"},
            {"buzz", "fly.mp3"},          {"cartoonHop", "cartoon5.mp3"}, {"huh", "huhSilly.mp3"},
            {"boing", "cartoonBoing2.mp3"}, {"boing2", "boing.mp3"},      {"zoom1", "vehicleBoat.mp3"},
            {"zoom2", "jet.mp3"},         {"chatter", "bugChatter.mp3"},  {"crunchyBite", "foodCrunch.mp3"},
            {"harp", "harpTransition.mp3"}, {"sillyLaugh", "laughSilly.mp3"}, {"magic", "magic2.mp3"},
            {"wow", "gatorWow.mp3"},      {"aw", "ahh.mp3"},              {"purr", "catPurr.mp3"},
            {"voxie", "title2.mp3"},      {"voxie2", "letsDoIt.mp3"}};
        for (const auto& [key, file] : renamed) t.emplace_back(key, file);
        return t;
    }();
    return table;
}

// The platform and the saved records are kept by reference and must outlive the service. The
// switches are read from the records at each play, so a change counts from the next sound on.
SoundService::SoundService(Platform& platform, const SavedRecords& saved, std::string root, std::string appStore)
    : platform_(platform), saved_(saved), root_(std::move(root)), appStore_(std::move(appStore)) {}

// With the root "tillowby", "click.mp3" becomes "tillowby/Audio/click.mp3".
SoundId SoundService::load(const std::string& file) { return platform_.audio.load(root_ + "/Audio/" + file); }

SoundId SoundService::loadTitleMusic() {
    // loadSounds does not load this one, so startTitleMusic depends on this call having come
    // first.
    named.introMenuSound = load("oxAndMouseMelody.mp3");
    return named.introMenuSound;
}

void SoundService::loadSounds() {
    named.gameMusic = load("birdsAndWater.mp3");
    named.clickSound = load("click.mp3");
    named.titleSoundOne = load("title1.mp3");
    named.titleSoundTwo = load("title2.mp3");
    named.letsDoItSound = load("letsDoIt.mp3");
    named.openTraySound = load("open.mp3");
    named.closeTraySound = load("close.mp3");
    named.deleteStickerSound = load("delete.mp3");
    named.deleteAllStickerSound = load("deleteAll.mp3");
    named.selectStickerSound = load("shake.mp3");
    named.dropStickerSound = load("pop.mp3");
    named.lockStickerSound = load("unlock.mp3");
    named.unlockStickerSound = load("lock.mp3");
    // The lists are emptied before they are filled, so a repeated call does not append a second
    // set; playSceneName finds its sound by position.
    introSounds.clear();
    for (int i = 1; i <= kIntroCount; ++i) introSounds.push_back(load("intro" + std::to_string(i) + ".mp3"));
    levelMenuSounds.clear();
    for (const char* file : kLevelMenuSoundFiles) levelMenuSounds.push_back(load(file));
    stickerSounds.clear();
    for (const auto& [key, file] : stickerSoundFiles()) stickerSounds[key] = load(file);
}

void SoundService::playReservedChannel(SoundId sound, int ch, int loops) {
    if (!saved_.flag("enableSounds")) return;
    if (platform_.audio.isPlaying(ch)) platform_.audio.stop(ch);
    // Set on each play, so a level given to the channel earlier does not carry over to this sound.
    platform_.audio.setVolume(ch, 1);
    platform_.audio.play(ch, sound, loops);
}

void SoundService::playOutsideClick(int ch) {
    if (appStore_ == "Google Play" || appStore_ == "Amazon" || appStore_ == "Samsung") {
        // This path bypasses playReservedChannel, so it has to check the effects switch itself;
        // `ch` is not used here.
        if (!saved_.flag("enableSounds")) return;
        // The callback holds `this`, so the service must still exist whenever the platform runs
        // it.
        platform_.audio.playEvent(named.clickSound, [this] { stopButtonSound(); });
        return;
    }
    playReservedChannel(named.clickSound, ch);
}

void SoundService::stopButtonSound() { platform_.audio.stopEvent(); }

// Both sticker families share this helper, each with its own counter and range. Four sounds of one
// family can overlap before a channel is reused, and the families never cut each other off.
int SoundService::playSticker(const std::string& key, int& counter, int first, int last) {
    // The early returns come before the counter moves, so a call that plays nothing uses up no
    // channel.
    if (key.empty() || !saved_.flag("enableSounds")) return 0;
    auto it = stickerSounds.find(key);
    if (it == stickerSounds.end()) {
        platform_.diagnostics.print("Unknown sticker sound: " + key);
        return 0;
    }
    const int used = counter;
    playReservedChannel(it->second, used);
    // Wraps within the range: the first family runs 20, 21, 22, 23 and then 20 again. `used` was
    // saved beforehand because the caller needs the channel of this sound, not the next.
    counter = counter + 1 > last ? first : counter + 1;
    return used;
}

int SoundService::playStickerSoundOne(const std::string& key) {
    return playSticker(key, stickerChannelOne, channel::stickerOneFirst, channel::stickerOneLast);
}

int SoundService::playStickerSoundTwo(const std::string& key) {
    return playSticker(key, stickerChannelTwo, channel::stickerTwoFirst, channel::stickerTwoLast);
}

void SoundService::playSceneName(int soundNumber) {
    // Runs before any check, so the title voice falls silent even when no name follows.
    platform_.audio.stop(channel::titleVoice);
    // Scene numbers count from 1 and the list from 0; a number outside the list plays nothing.
    if (soundNumber >= 1 && soundNumber <= static_cast<int>(levelMenuSounds.size()))
        playReservedChannel(levelMenuSounds[soundNumber - 1], selectChannel);
    // Moves on even when nothing was played. Alternating between 9 and 10 lets a new name start
    // without cutting off the one before; channel::letsDoIt and channel::gateAnswer use the same
    // two numbers.
    selectChannel = selectChannel + 1 > channel::sceneNameLast ? channel::sceneNameFirst : selectChannel + 1;
}

bool SoundService::narrationOn() const {
    return saved_.flag("enableNarration", true);
}

void SoundService::playStickerName(const std::string& stickerName) {
    // playReservedChannel would also stop a muted sound, but checking here avoids loading the file
    // for nothing.
    if (!narrationOn() || !saved_.flag("enableSounds")) return;
    auto it = stickerNameSounds.find(stickerName);
    // A name is loaded once, when first spoken, and its id is then reused from the map.
    if (it == stickerNameSounds.end())
        it = stickerNameSounds.emplace(stickerName, load("stickerName" + stickerName + ".mp3")).first;
    playReservedChannel(it->second, channel::stickerName);
}

void SoundService::startTitleMusic() {
    // Playback starts even when music is off, only muted below, because leaveScene brings this
    // music back by raising its volume and never starts it again.
    platform_.audio.play(channel::titleMusic, named.introMenuSound, -1);
    // Only an explicit false mutes the title music at start.
    if (!saved_.flag("enableMusic", true))
        platform_.audio.setVolume(channel::titleMusic, 0);
}

void SoundService::enterScene() { platform_.audio.fade(channel::titleMusic, 0, kMusicFadeMs); }

void SoundService::startGameMusic() {
    if (!saved_.flag("enableMusic")) return;
    // Clears what an earlier scene may have left playing or fading on this channel.
    platform_.audio.stop(channel::gameMusic);
    platform_.audio.play(channel::gameMusic, named.gameMusic, -1);
    // leaveScene fades this channel to 0, so the level has to be raised again for the next scene.
    platform_.audio.setVolume(channel::gameMusic, 1);
}

void SoundService::leaveScene() {
    platform_.audio.fade(channel::gameMusic, 0, kMusicFadeMs);
    platform_.timers.after(kMusicFadeMs, [this] {
        // The switch is read when the timer fires, not when the scene is left: turned off during
        // that second, it leaves both music channels as they are.
        if (!saved_.flag("enableMusic")) return;
        platform_.audio.stop(channel::gameMusic);
        platform_.audio.setVolume(channel::titleMusic, 1);
    });
}

}  // namespace tb
