#pragma once
// Decodes an MP3 file into samples of the mixer's format, on any thread:
// neither SDL_mixer nor its lock is touched (SDL_mixer holds its audio lock
// for the whole of a decoding, so it cannot decode beside the game's thread).
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

namespace tb {

struct MixerFormat {
    int rate = 44100;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 2;
};

struct DecodedSound {
    std::vector<Uint8> samples;  // in the mixer's format; empty when it failed
    std::string error;           // why it failed
    bool ok() const { return error.empty(); }
};

DecodedSound decodeMp3(const std::string& file, const MixerFormat& mixer);

}  // namespace tb
