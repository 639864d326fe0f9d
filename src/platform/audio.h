// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Audio: sounds loaded by pack path, numbered channels (1 to 40 reserved for
// explicit use, the rest for the event-sound player), play with a loop count,
// stop, is-playing, channel volume, fades that keep the channel playing, and
// a master volume. A missing file gives a silent sound and one diagnostic.
//
// Every call can be recorded (the headless driver's "audio" query).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/diagnostics.h"
#include "platform/storage.h"

namespace tb {

using SoundId = int;  // 0: no sound

constexpr int kReservableChannels = 40;
constexpr int kMixerChannels = 48;

// What a backend's mixer does; the Audio front keeps the bookkeeping.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool load(SoundId id, const std::string& file) = 0;  // false: unreadable
    virtual void play(int channel, SoundId id, int loops) = 0;    // loops: extra plays, -1 for ever
    virtual void stop(int channel) = 0;
    virtual bool isPlaying(int channel) = 0;
    virtual void setVolume(int channel, double volume) = 0;
    virtual void setMasterVolume(double volume) = 0;
    virtual void reserveChannels(int count) = 0;
    virtual void setClock(double /*nowMs*/) {}
};

class Audio {
public:
    Audio(std::unique_ptr<AudioDevice> device, const Storage& storage, const Diagnostics& diagnostics);
    ~Audio();

    SoundId load(const std::string& packPath);
    const std::string& pathOf(SoundId id) const;

    void play(int channel, SoundId sound, int loops = 0);
    void stop(int channel);
    bool isPlaying(int channel);
    void setVolume(int channel, double volume);  // ends a running fade of the channel
    double volume(int channel) const;
    // Moves the channel's volume to `target` over `timeMs`; the channel keeps playing.
    void fade(int channel, double target, double timeMs);
    void setMasterVolume(double volume);
    double masterVolume() const { return master_; }
    void reserveChannels(int count);

    // Event-sound player: a one-shot sound on a free unreserved channel;
    // onComplete runs when it has finished.
    void playEvent(SoundId sound, std::function<void()> onComplete = nullptr);
    void stopEvent();

    // Called once a frame: advances fades and notices finished event sounds.
    void step(double nowMs);

    void setRecording(bool on) { recording_ = on; }
    // Every call since the last take.
    nlohmann::json takeLog();

private:
    void record(nlohmann::json entry);
    std::unique_ptr<AudioDevice> device_;
    const Storage& storage_;
    const Diagnostics& diagnostics_;
    std::vector<std::string> paths_{""};
    std::vector<bool> loaded_{false};
    std::map<int, double> volumes_;
    struct Fade {
        double from, to, startMs, timeMs;
        bool started = false;
    };
    std::map<int, Fade> fades_;
    double master_ = 1;
    double now_ = 0;
    int eventChannel_ = 0;
    std::function<void()> eventDone_;
    bool recording_ = false;
    std::unique_ptr<nlohmann::json> log_;  // an array
};

}  // namespace tb
