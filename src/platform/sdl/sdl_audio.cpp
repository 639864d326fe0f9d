#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include <SDL.h>

namespace tb {

SdlAudioDevice::SdlAudioDevice(const Diagnostics& diagnostics) : log_(diagnostics, "audio: ") {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.print(std::string("No audio, playing silently: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_.print(std::string("No audio device, playing silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kMixerChannels);
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&mixer_.rate, &format, &mixer_.channels);
    mixer_.format = format;
    open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    for (auto& [file, decoding] : decoding_) decoding.wait();
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::mixerChannel(int channel) const {
    return open_ && channel >= 1 && channel <= kMixerChannels ? channel - 1 : -1;
}

namespace {

constexpr std::uintmax_t kDecodeAheadBytes = 100 * 1024;

bool decodesAhead(const std::string& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const std::string ext = file.size() >= 4 ? file.substr(file.size() - 4) : "";
    return !ec && size >= kDecodeAheadBytes && (ext == ".mp3" || ext == ".MP3");
}

}  // namespace

bool SdlAudioDevice::load(SoundId id, const std::string& file) {
    files_[id] = file;
    if (open_ && !chunks_.count(file) && !decoding_.count(file) && decodesAhead(file))
        decoding_.emplace(file, std::async(std::launch::async, [file, mixer = mixer_] {
            DecodedSound sound = decodeMp3(file, mixer);
            SDL_TLSCleanup();  // SDL's error text of this thread, which only its own end frees
            return sound;
        }));
    return true;
}

Mix_Chunk* SdlAudioDevice::decodedAhead(const std::string& file) {
    auto it = decoding_.find(file);
    if (it == decoding_.end()) return nullptr;
    DecodedSound sound = it->second.get();
    decoding_.erase(it);
    if (!sound.ok()) return nullptr;
    std::vector<Uint8>& samples = samples_[file] = std::move(sound.samples);
    return Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
}

Mix_Chunk* SdlAudioDevice::decoded(SoundId id) {
    auto file = files_.find(id);
    if (file == files_.end()) return nullptr;
    auto known = chunks_.find(file->second);
    if (known != chunks_.end()) return known->second;
    // What could not be decoded ahead is decoded here, and reported if it fails.
    Mix_Chunk* chunk = decodedAhead(file->second);
    if (chunk) return chunks_[file->second] = chunk;
    // The file is opened and closed here: SDL_mixer 2.6 leaks the stream it
    // opened itself when the contents do not decode.
    if (SDL_RWops* stream = SDL_RWFromFile(file->second.c_str(), "rb")) {
        chunk = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
    }
    if (!chunk) log_.print("Sound " + file->second + " cannot be decoded: " + Mix_GetError());
    chunks_[file->second] = chunk;  // a failure is remembered too, and reported once
    return chunk;
}

void SdlAudioDevice::play(int channel, SoundId id, int loops) {
    const int mixer = mixerChannel(channel);
    if (mixer < 0) return;
    Mix_Chunk* chunk = decoded(id);
    if (!chunk) return;
    applyVolume(mixer);
    Mix_PlayChannel(mixer, chunk, loops);
}

void SdlAudioDevice::stop(int channel) {
    if (const int mixer = mixerChannel(channel); mixer >= 0) Mix_HaltChannel(mixer);
}

bool SdlAudioDevice::isPlaying(int channel) {
    const int mixer = mixerChannel(channel);
    return mixer >= 0 && Mix_Playing(mixer) != 0;
}

void SdlAudioDevice::setVolume(int channel, double volume) {
    if (channel < 1 || channel > kMixerChannels) return;
    volumes_[channel - 1] = std::clamp(volume, 0.0, 1.0);
    if (const int mixer = mixerChannel(channel); mixer >= 0) applyVolume(mixer);
}

void SdlAudioDevice::setMasterVolume(double volume) {
    master_ = std::clamp(volume, 0.0, 1.0);
    if (!open_) return;
    for (int mixer = 0; mixer < kMixerChannels; ++mixer) applyVolume(mixer);
}

void SdlAudioDevice::applyVolume(int mixer) {
    Mix_Volume(mixer, static_cast<int>(std::lround(volumes_[mixer] * master_ * MIX_MAX_VOLUME)));
}

void SdlAudioDevice::reserveChannels(int count) {
    if (open_) Mix_ReserveChannels(std::clamp(count, 0, kMixerChannels));
}

}  // namespace tb
