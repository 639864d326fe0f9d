// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The platform's mixer over SDL_mixer. Platform channel n is mixer channel
// n - 1. When no audio device opens, it stays silent: nothing plays and no
// channel is ever playing.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/audio.h"
#include "platform/diagnostics.h"
#include "platform/sdl/sound_decoding.h"

namespace tb {

class SdlAudioDevice : public AudioDevice {
public:
    explicit SdlAudioDevice(const Diagnostics& diagnostics);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // A long MP3 (music) is read here and streamed as it plays: held
    // compressed, decoded a block at a time inside the mixer's callback.
    bool load(SoundId id, const std::string& file) override;
    void play(int channel, SoundId id, int loops) override;
    void stop(int channel) override;
    bool isPlaying(int channel) override;
    void setVolume(int channel, double volume) override;
    void setMasterVolume(double volume) override;
    void reserveChannels(int count) override;
    // Each frame: channels whose streamed sound has ended are stopped.
    void setClock(double nowMs) override;

private:
    // The mixer channel of a platform channel, or -1 when out of range or silent.
    int mixerChannel(int channel) const;
    void applyVolume(int mixer);
    ModuleDiagnostics log_;
    bool open_ = false;
    // Short sounds are decoded whole on their first play, so loading a
    // hundred files at start-up costs nothing while the logo animates;
    // sounds of one file share its decoding.
    Mix_Chunk* decoded(const std::string& file);
    // A streamed sound plays as a looping chunk of silence that an effect of
    // its channel overwrites with the stream; false when it cannot stream.
    bool playStreamed(int mixer, const std::string& file, int loops);
    // Stops a channel's stream, if it has one, and frees it; reports how it failed.
    void endStream(int mixer);
    std::map<SoundId, std::string> files_;
    std::map<std::string, Mix_Chunk*> chunks_;  // by file
    std::map<std::string, Mp3Bytes> streamed_;  // by file
    struct Streaming {
        std::unique_ptr<Mp3Stream> stream;  // read by the audio thread while its effect is registered
        std::string file;
    };
    std::array<Streaming, kMixerChannels> streams_;  // by mixer channel
    std::set<std::string> streamFailures_;           // files already reported
    Mix_Chunk* silence_ = nullptr;
    MixerFormat mixer_;
    std::vector<double> volumes_ = std::vector<double>(kMixerChannels, 1.0);  // by mixer channel
    double master_ = 1;
};

}  // namespace tb
