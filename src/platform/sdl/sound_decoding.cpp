#include "platform/sdl/sound_decoding.h"

#include <memory>
#include <mutex>

#include <mpg123.h>

namespace tb {

namespace {

// mpg123 sets itself up once per process; its handles are then independent.
bool startMpg123() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = mpg123_init() == MPG123_OK; });
    return started;
}

struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

struct StreamFreer {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

// Moves what the converter has ready onto the end of `samples`.
void drain(SDL_AudioStream* stream, std::vector<Uint8>& samples) {
    const int ready = SDL_AudioStreamAvailable(stream);
    if (ready <= 0) return;
    const size_t at = samples.size();
    samples.resize(at + static_cast<size_t>(ready));
    const int got = SDL_AudioStreamGet(stream, samples.data() + at, ready);
    samples.resize(at + static_cast<size_t>(got > 0 ? got : 0));
}

}  // namespace

// Decoded a block at a time and converted as it comes, into samples reserved
// for the whole length: music is held once, never beside a second copy of
// itself at another rate or in a buffer that grew by doubling.
DecodedSound decodeMp3(const std::string& file, const MixerFormat& mixer) {
    DecodedSound out;
    if (!startMpg123()) {
        out.error = "the MP3 decoder did not start";
        return out;
    }
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &status));
    if (!handle) {
        out.error = mpg123_plain_strerror(status);
        return out;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle.get(), file.c_str()) != MPG123_OK ||
        mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
        out.error = mpg123_strerror(handle.get());
        return out;
    }
    // The format is fixed from here on, 16-bit as the mixer's default.
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), rate, channels, MPG123_ENC_SIGNED_16);
    const bool asMixed = rate == mixer.rate && channels == mixer.channels && mixer.format == AUDIO_S16SYS;
    std::unique_ptr<SDL_AudioStream, StreamFreer> converter;
    if (!asMixed) {
        // SDL's own converter, as SDL_mixer converts what it decodes.
        converter.reset(SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                                           mixer.format, static_cast<Uint8>(mixer.channels), mixer.rate));
        if (!converter) {
            out.error = SDL_GetError();
            return out;
        }
    }
    if (mpg123_scan(handle.get()) == MPG123_OK) {
        const off_t frames = mpg123_length(handle.get());
        if (frames > 0) {
            const double bytesPerFrame = mixer.channels * (SDL_AUDIO_BITSIZE(mixer.format) / 8.0);
            out.samples.reserve(static_cast<size_t>(static_cast<double>(frames) * mixer.rate / rate * bytesPerFrame) +
                                4096);
        }
    }
    Uint8 buffer[1 << 15];
    for (;;) {
        size_t done = 0;
        status = mpg123_read(handle.get(), buffer, sizeof buffer, &done);
        if (!converter) {
            out.samples.insert(out.samples.end(), buffer, buffer + done);
        } else if (done > 0) {
            if (SDL_AudioStreamPut(converter.get(), buffer, static_cast<int>(done)) != 0) {
                out.error = SDL_GetError();
                break;
            }
            drain(converter.get(), out.samples);
        }
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            out.error = mpg123_strerror(handle.get());
            break;
        }
    }
    if (out.ok() && converter) {
        if (SDL_AudioStreamFlush(converter.get()) == 0) drain(converter.get(), out.samples);
        else out.error = SDL_GetError();
    }
    if (out.ok() && out.samples.empty()) out.error = "no audio data";
    if (!out.ok()) std::vector<Uint8>().swap(out.samples);
    return out;
}

}  // namespace tb
