// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Decodes an MP3 held in memory a block at a time, into samples of the
// mixer's format, passing over the file as many times as it loops. It touches
// neither SDL_mixer nor its lock, so it can fill the mixer's buffer from
// inside the audio callback; a long piece of music is then held compressed
// (a few hundred kB) and never decoded whole (megabytes).
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

struct mpg123_handle_struct;

namespace tb {

struct MixerFormat {
    int rate = 44100;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 2;
};

// The bytes of an MP3 file, shared by every stream playing it.
using Mp3Bytes = std::shared_ptr<const std::vector<Uint8>>;

class Mp3Stream {
public:
    // Null, with `error` set, when the bytes are not an MP3 it can decode.
    static std::unique_ptr<Mp3Stream> open(Mp3Bytes bytes, const MixerFormat& mixer, std::string& error);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // Extra passes after the current one, -1 for ever.
    void setLoops(int loops) { loopsLeft_ = loops; }
    // Fills `out` with the next `length` bytes; past the end of the last pass,
    // or after a failure, with silence. Returns the bytes of sound written.
    size_t read(Uint8* out, size_t length);
    // Safe to ask from any thread; error() once it has ended.
    bool ended() const { return state_.load(std::memory_order_acquire) == State::ended; }
    // Why it ended early; empty when it played to its end.
    const std::string& error() const { return error_; }

private:
    Mp3Stream() = default;
    enum class State { decoding, passDone, ended };
    struct Io;
    // Rewinds for the next pass, or ends the stream after the last.
    void startPass();
    // One block decoded (and converted); false when the stream failed.
    bool decodeBlock(Uint8* out, size_t room, size_t& produced);
    void fail(std::string why);
    struct Reader {
        Mp3Bytes bytes;
        size_t at = 0;
    };
    Reader reader_;
    mpg123_handle_struct* handle_ = nullptr;
    SDL_AudioStream* converter_ = nullptr;  // none when the file is already in the mixer's format
    std::atomic<State> state_{State::decoding};
    Uint8 silence_ = 0;
    int loopsLeft_ = 0;
    size_t passBytes_ = 0;  // written by this pass
    int emptyReads_ = 0;    // in a row
    std::string error_;
};

}  // namespace tb
