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

// The file's 16-bit samples at its own rate and channels.
DecodedSound decodeNative(const std::string& file, long& rate, int& channels) {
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
    int encoding = 0;
    if (mpg123_open(handle.get(), file.c_str()) != MPG123_OK ||
        mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
        out.error = mpg123_strerror(handle.get());
        return out;
    }
    // The format is fixed from here on, 16-bit as the mixer's default.
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), rate, channels, MPG123_ENC_SIGNED_16);
    Uint8 buffer[1 << 15];
    for (;;) {
        size_t done = 0;
        status = mpg123_read(handle.get(), buffer, sizeof buffer, &done);
        out.samples.insert(out.samples.end(), buffer, buffer + done);
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            out.error = mpg123_strerror(handle.get());
            out.samples.clear();
            return out;
        }
    }
    if (out.samples.empty()) out.error = "no audio data";
    return out;
}

}  // namespace

DecodedSound decodeMp3(const std::string& file, const MixerFormat& mixer) {
    long rate = 0;
    int channels = 0;
    DecodedSound native = decodeNative(file, rate, channels);
    if (!native.ok()) return native;
    if (rate == mixer.rate && channels == mixer.channels && mixer.format == AUDIO_S16SYS) return native;
    // SDL's own converter, as SDL_mixer converts what it decodes.
    DecodedSound out;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                                                 mixer.format, static_cast<Uint8>(mixer.channels), mixer.rate);
    if (!stream) {
        out.error = SDL_GetError();
        return out;
    }
    const bool put = SDL_AudioStreamPut(stream, native.samples.data(), static_cast<int>(native.samples.size())) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0;
    if (put) {
        out.samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, out.samples.data(), static_cast<int>(out.samples.size()));
        out.samples.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    if (!put || out.samples.empty()) out.error = put ? "no audio data" : SDL_GetError();
    SDL_FreeAudioStream(stream);
    return out;
}

}  // namespace tb
