// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace tb {

// Plays loaded sounds on numbered channels through a device, and logs the calls while recording is
// on. load() hands out the ids that play() and playEvent() take. step() must run regularly: it
// sets the clock that fades and log entries use, moves the fades on, and notices when the event
// sound has ended so that its handler can run.
Audio::Audio(std::unique_ptr<AudioDevice> device, const Storage& storage, const Diagnostics& diagnostics)
    : device_(std::move(device)),
      storage_(storage),
      diagnostics_(diagnostics),
      log_(std::make_unique<nlohmann::json>(nlohmann::json::array())) {}

Audio::~Audio() = default;

SoundId Audio::load(const std::string& packPath) {
    const SoundId id = static_cast<SoundId>(paths_.size());
    // A failed load still takes an id, which keeps paths_ and loaded_ in step; playing that id is
    // logged but makes no sound.
    paths_.push_back(packPath);
    bool ok = false;
    if (storage_.exists(Directory::resources, packPath))
        ok = device_->load(id, storage_.pathOf(Directory::resources, packPath));
    if (!ok) diagnostics_.print("Missing sound: " + packPath);
    loaded_.push_back(ok);
    return id;
}

const std::string& Audio::pathOf(SoundId id) const {
    return id > 0 && id < static_cast<SoundId>(paths_.size()) ? paths_[id] : paths_[0];
}

void Audio::record(nlohmann::json entry) {
    if (!recording_) return;
    entry["time"] = now_;
    log_->push_back(std::move(entry));
}

void Audio::play(int channel, SoundId sound, int loops) {
    record({{"call", "play"}, {"channel", channel}, {"sound", pathOf(sound)}, {"loops", loops}});
    if (sound <= 0 || sound >= static_cast<SoundId>(loaded_.size()) || !loaded_[sound]) return;
    // A volume belongs to the channel, not the sound, so it is applied again before each start.
    device_->setVolume(channel, volume(channel));
    device_->play(channel, sound, loops);
}

void Audio::stop(int channel) {
    record({{"call", "stop"}, {"channel", channel}});
    device_->stop(channel);
}

bool Audio::isPlaying(int channel) { return device_->isPlaying(channel); }

void Audio::setVolume(int channel, double v) {
    record({{"call", "volume"}, {"channel", channel}, {"volume", v}});
    // A running fade would overwrite the new volume at the next step.
    fades_.erase(channel);
    volumes_[channel] = v;
    device_->setVolume(channel, v);
}

double Audio::volume(int channel) const {
    auto it = volumes_.find(channel);
    return it == volumes_.end() ? 1.0 : it->second;
}

void Audio::fade(int channel, double target, double timeMs) {
    record({{"call", "fade"}, {"channel", channel}, {"volume", target}, {"timeMs", timeMs}});
    // Starts from the volume reached so far, so replacing a running fade causes no jump.
    fades_[channel] = Fade{volume(channel), target, now_, timeMs};
}

void Audio::setMasterVolume(double v) {
    record({{"call", "masterVolume"}, {"volume", v}});
    master_ = v;
    device_->setMasterVolume(v);
}

void Audio::reserveChannels(int count) {
    record({{"call", "reserve"}, {"channels", count}});
    device_->reserveChannels(count);
}

void Audio::playEvent(SoundId sound, std::function<void()> onComplete) {
    record({{"call", "playEvent"}, {"sound", pathOf(sound)}});
    // Drops the previous event's handler without calling it, so it must come before the new one is
    // stored.
    stopEvent();
    eventChannel_ = kReservableChannels + 1;
    eventDone_ = std::move(onComplete);
    // If the sound never loaded, the channel stays silent and the next step() finds it finished,
    // so the handler still runs.
    if (sound > 0 && sound < static_cast<SoundId>(loaded_.size()) && loaded_[sound])
        device_->play(eventChannel_, sound, 0);
}

void Audio::stopEvent() {
    if (eventChannel_ == 0) return;
    record({{"call", "stopEvent"}});
    device_->stop(eventChannel_);
    eventChannel_ = 0;
    eventDone_ = nullptr;
}

void Audio::step(double nowMs) {
    now_ = nowMs;
    device_->setClock(nowMs);
    for (auto it = fades_.begin(); it != fades_.end();) {
        Fade& f = it->second;
        // A fade from 1 to 0 over 500 ms gives 0.75 after 125 ms; a time of 0 or less jumps to the
        // target.
        const double t = f.timeMs <= 0 ? 1 : std::min(1.0, (nowMs - f.startMs) / f.timeMs);
        const double v = f.from + (f.to - f.from) * t;
        volumes_[it->first] = v;
        device_->setVolume(it->first, v);
        it = t >= 1 ? fades_.erase(it) : std::next(it);
    }
    if (eventChannel_ != 0 && !device_->isPlaying(eventChannel_)) {
        // Cleared before the call, so the handler may start the next event itself.
        auto done = std::move(eventDone_);
        eventChannel_ = 0;
        eventDone_ = nullptr;
        if (done) done();
    }
}

nlohmann::json Audio::takeLog() {
    return std::exchange(*log_, nlohmann::json::array());
}

}  // namespace tb
