#pragma once
// The platform's mixer over SDL_mixer. Platform channel n is mixer channel
// n - 1. When no audio device opens, it stays silent: nothing plays and no
// channel is ever playing.
#include <future>
#include <map>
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

    // A long MP3 (music) starts decoding here, on a thread of its own: on its
    // first play it takes a frame or two of time (a 24 s piece 27 ms).
    bool load(SoundId id, const std::string& file) override;
    void play(int channel, SoundId id, int loops) override;
    void stop(int channel) override;
    bool isPlaying(int channel) override;
    void setVolume(int channel, double volume) override;
    void setMasterVolume(double volume) override;
    void reserveChannels(int count) override;

private:
    // The mixer channel of a platform channel, or -1 when out of range or silent.
    int mixerChannel(int channel) const;
    void applyVolume(int mixer);
    ModuleDiagnostics log_;
    bool open_ = false;
    // Sounds are decoded on their first play, so loading a hundred files at
    // start-up costs nothing while the logo animates; sounds of one file
    // share its decoding.
    Mix_Chunk* decoded(SoundId id);
    // The chunk of a file decoded ahead, waiting for it; none when that failed.
    Mix_Chunk* decodedAhead(const std::string& file);
    std::map<SoundId, std::string> files_;
    std::map<std::string, Mix_Chunk*> chunks_;  // by file
    MixerFormat mixer_;
    std::map<std::string, std::future<DecodedSound>> decoding_;  // by file
    std::map<std::string, std::vector<Uint8>> samples_;  // of the chunks decoded ahead, by file
    std::vector<double> volumes_ = std::vector<double>(kMixerChannels, 1.0);  // by mixer channel
    double master_ = 1;
};

}  // namespace tb
