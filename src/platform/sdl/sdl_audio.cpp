// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <SDL.h>

namespace tb {

namespace {

// The chunk a streamed sound plays under its effect: long enough that the
// mixer seldom splits a buffer at its end.
Uint8 gSilence[16384];

// The effect of a channel playing a stream, on the audio thread with the
// device locked: it fills the channel's buffer from the stream, which the
// mixer then scales by the channel's volume.
void fillFromStream(int /*channel*/, void* buffer, int length, void* stream) {
    static_cast<Mp3Stream*>(stream)->read(static_cast<Uint8*>(buffer), static_cast<size_t>(length));
}

constexpr std::uintmax_t kStreamedBytes = 100 * 1024;

bool streams(const std::string& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const std::string ext = file.size() >= 4 ? file.substr(file.size() - 4) : "";
    return !ec && size >= kStreamedBytes && (ext == ".mp3" || ext == ".MP3");
}

Mp3Bytes readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<std::vector<Uint8>>(std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>());
    if (in.bad()) return nullptr;
    return bytes;
}

}  // namespace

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
    silence_ = Mix_QuickLoad_RAW(gSilence, sizeof gSilence);
    open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!open_) return;
    // Halting takes every channel's effect away, so no stream is read after it.
    Mix_HaltChannel(-1);
    for (int mixer = 0; mixer < kMixerChannels; ++mixer) endStream(mixer);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    if (silence_) Mix_FreeChunk(silence_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::mixerChannel(int channel) const {
    return open_ && channel >= 1 && channel <= kMixerChannels ? channel - 1 : -1;
}

bool SdlAudioDevice::load(SoundId id, const std::string& file) {
    files_[id] = file;
    if (open_ && silence_ && !chunks_.count(file) && !streamed_.count(file) && streams(file))
        if (Mp3Bytes bytes = readFile(file)) streamed_.emplace(file, std::move(bytes));
    return true;
}

Mix_Chunk* SdlAudioDevice::decoded(const std::string& file) {
    auto known = chunks_.find(file);
    if (known != chunks_.end()) return known->second;
    // The file is opened and closed here: SDL_mixer 2.6 leaks the stream it
    // opened itself when the contents do not decode.
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb")) {
        chunk = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
    }
    if (!chunk) log_.print("Sound " + file + " cannot be decoded: " + Mix_GetError());
    chunks_[file] = chunk;  // a failure is remembered too, and reported once
    return chunk;
}

bool SdlAudioDevice::playStreamed(int mixer, const std::string& file, int loops) {
    auto bytes = streamed_.find(file);
    if (bytes == streamed_.end()) return false;
    std::string error;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::open(bytes->second, mixer_, error);
    if (!stream) {
        // Not an MP3 mpg123 reads: the mixer's own decoding is tried, and reported if it fails too.
        streamed_.erase(bytes);
        return false;
    }
    stream->setLoops(loops);
    // An idle channel keeps an effect registered on it until it plays, while
    // playing over a sound would take the effect away.
    Mix_HaltChannel(mixer);
    if (Mix_RegisterEffect(mixer, &fillFromStream, nullptr, stream.get()) == 0) {
        log_.print("Sound " + file + " cannot stream: " + Mix_GetError());
        return true;
    }
    if (Mix_PlayChannel(mixer, silence_, -1) < 0) {
        log_.print("Sound " + file + " cannot play: " + Mix_GetError());
        Mix_UnregisterEffect(mixer, &fillFromStream);
        return true;
    }
    streams_[mixer] = Streaming{std::move(stream), file};
    return true;
}

void SdlAudioDevice::endStream(int mixer) {
    Streaming& playing = streams_[mixer];
    if (!playing.stream) return;
    Mix_HaltChannel(mixer);
    // Halting a playing channel takes its effects away; this one goes even if it was not.
    Mix_UnregisterEffect(mixer, &fillFromStream);
    if (playing.stream->ended() && !playing.stream->error().empty() && streamFailures_.insert(playing.file).second)
        log_.print("Sound " + playing.file + " cannot be decoded: " + playing.stream->error());
    playing = Streaming{};
}

void SdlAudioDevice::play(int channel, SoundId id, int loops) {
    const int mixer = mixerChannel(channel);
    if (mixer < 0) return;
    auto file = files_.find(id);
    if (file == files_.end()) return;
    endStream(mixer);
    applyVolume(mixer);
    if (playStreamed(mixer, file->second, loops)) return;
    if (Mix_Chunk* chunk = decoded(file->second)) Mix_PlayChannel(mixer, chunk, loops);
}

void SdlAudioDevice::setClock(double /*nowMs*/) {
    for (int mixer = 0; mixer < kMixerChannels; ++mixer)
        if (streams_[mixer].stream && streams_[mixer].stream->ended()) endStream(mixer);
}

void SdlAudioDevice::stop(int channel) {
    const int mixer = mixerChannel(channel);
    if (mixer < 0) return;
    endStream(mixer);
    Mix_HaltChannel(mixer);
}

bool SdlAudioDevice::isPlaying(int channel) {
    const int mixer = mixerChannel(channel);
    if (mixer < 0 || Mix_Playing(mixer) == 0) return false;
    // A stream past its end still has its chunk of silence looping until the next frame stops it.
    return !streams_[mixer].stream || !streams_[mixer].stream->ended();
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
