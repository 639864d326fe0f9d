// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sound_decoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <mpg123.h>

namespace tb {

namespace {

// mpg123 sets itself up once per process; its handles are then independent.
bool startMpg123() {
    // The outcome of the single attempt is remembered: after a failure, every later open fails as
    // well, without trying again.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = mpg123_init() == MPG123_OK; });
    return started;
}

// Reads that give nothing in a row before the decoder is taken to be stuck.
constexpr int kMostEmptyReads = 64;

}  // namespace

// mpg123 reads the file's bytes from memory, never from the disk: the stream
// is read inside the audio callback.
struct Mp3Stream::Io {
    // Copies at most what is left and moves the position on: with 100 bytes left, a request for
    // 4096 gives 100 and the next one 0, which mpg123 takes as the end of the file.
    static mpg123_ssize_t read(void* self, void* into, size_t count) {
        auto* reader = static_cast<Reader*>(self);
        const size_t left = reader->bytes->size() - reader->at;
        const size_t n = std::min(count, left);
        if (n > 0) std::memcpy(into, reader->bytes->data() + reader->at, n);
        reader->at += n;
        return static_cast<mpg123_ssize_t>(n);
    }
    static off_t seek(void* self, off_t offset, int whence) {
        auto* reader = static_cast<Reader*>(self);
        const off_t size = static_cast<off_t>(reader->bytes->size());
        const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(reader->at) : size;
        const off_t to = base + offset;
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
        // A position equal to the size is allowed, so a seek to the end works; a refused seek
        // leaves the position as it was.
        if (to < 0 || to > size) return -1;
        reader->at = static_cast<size_t>(to);
        return to;
    }
};

std::unique_ptr<Mp3Stream> Mp3Stream::open(Mp3Bytes bytes, const MixerFormat& mixer, std::string& error) {
    if (!bytes) {
        error = "no file";
        return nullptr;
    }
    if (!startMpg123()) {
        error = "the MP3 decoder did not start";
        return nullptr;
    }
    // Owned from the start, so each failing return below frees whatever handle has been made by
    // then.
    std::unique_ptr<Mp3Stream> stream(new Mp3Stream);
    stream->reader_.bytes = std::move(bytes);
    // Unsigned 8-bit samples rest at the middle of their range, 0x80, where signed ones rest at 0.
    stream->silence_ = SDL_AUDIO_ISSIGNED(mixer.format) ? 0 : 0x80;
    int status = MPG123_OK;
    stream->handle_ = mpg123_new(nullptr, &status);
    if (!stream->handle_) {
        error = mpg123_plain_strerror(status);
        return nullptr;
    }
    mpg123_handle* handle = stream->handle_;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    long rate = 0;
    int channels = 0, encoding = 0;
    // The replacement reader has to be set before the handle is opened with it. mpg123 keeps the
    // address of reader_, which stays put because the stream lives on the heap and cannot be
    // copied. Asking for the format makes mpg123 read far enough to find the file's rate and
    // channels.
    if (mpg123_replace_reader_handle(handle, &Io::read, &Io::seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &stream->reader_) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
        error = mpg123_strerror(handle);
        return nullptr;
    }
    // The format is fixed from here on, 16-bit as the mixer's default.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);
    // One difference is enough to need the converter: a 22050 Hz mono file on a 44100 Hz stereo
    // mixer goes through it, a 44100 Hz stereo file on a 16-bit one does not.
    if (rate != mixer.rate || channels != mixer.channels || mixer.format != AUDIO_S16SYS) {
        // SDL's own converter, as SDL_mixer converts what it decodes.
        stream->converter_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                                                mixer.format, static_cast<Uint8>(mixer.channels), mixer.rate);
        if (!stream->converter_) {
            error = SDL_GetError();
            return nullptr;
        }
    }
    return stream;
}

Mp3Stream::~Mp3Stream() {
    if (converter_) SDL_FreeAudioStream(converter_);
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

// The reason is written before the state is released, so a thread that sees ended() return true
// can read error() complete.
void Mp3Stream::fail(std::string why) {
    error_ = why.empty() ? "cannot be decoded" : std::move(why);
    state_.store(State::ended, std::memory_order_release);
}

// Loops until the buffer is full or the stream has ended. With a converter, each round first takes
// what is already converted and decodes another block only if there is still room; without one,
// blocks land directly in the buffer. A short pass can therefore end and the next begin within one
// call.
size_t Mp3Stream::read(Uint8* out, size_t length) {
    size_t written = 0;
    while (written < length && state_.load(std::memory_order_relaxed) != State::ended) {
        if (converter_) {
            const int got = SDL_AudioStreamGet(converter_, out + written, static_cast<int>(length - written));
            if (got < 0) {
                fail(SDL_GetError());
                break;
            }
            written += static_cast<size_t>(got);
            passBytes_ += static_cast<size_t>(got);
            if (written == length) break;
        }
        // Everything of a finished pass is out before the next one starts.
        if (state_.load(std::memory_order_relaxed) == State::passDone) {
            startPass();
            continue;
        }
        size_t produced = 0;
        if (!decodeBlock(out + written, length - written, produced)) break;
        // With a converter the block went into it, and its bytes are counted when they are taken
        // out at the top of the loop.
        if (!converter_) {
            written += produced;
            passBytes_ += produced;
        }
    }
    if (written < length) std::memset(out + written, silence_, length - written);
    return written;
}

bool Mp3Stream::decodeBlock(Uint8* out, size_t room, size_t& produced) {
    // Decoded straight into the mixer's buffer when no conversion is needed.
    Uint8 block[4096];
    Uint8* into = converter_ ? block : out;
    const size_t space = converter_ ? sizeof block : room;
    produced = 0;
    const int status = mpg123_read(handle_, into, space, &produced);
    if (converter_ && produced > 0 && SDL_AudioStreamPut(converter_, into, static_cast<int>(produced)) != 0) {
        fail(SDL_GetError());
        return false;
    }
    if (status == MPG123_DONE) {
        // The converter may hold back samples while it waits for more input; flushing lets the
        // next round of read() take the tail before the pass is closed.
        if (converter_ && SDL_AudioStreamFlush(converter_) != 0) {
            fail(SDL_GetError());
            return false;
        }
        // A relaxed store is enough, as ended() looks only for the final state.
        state_.store(State::passDone, std::memory_order_relaxed);
        return true;
    }
    // A new format is only a notice that comes along with decoding, so it does not end the stream.
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
        fail(mpg123_strerror(handle_));
        return false;
    }
    // Any block with samples starts the count again; the 65th empty one in a row fails the stream,
    // which keeps the audio callback from looping for ever.
    emptyReads_ = produced > 0 ? 0 : emptyReads_ + 1;
    if (emptyReads_ > kMostEmptyReads) {
        fail("the decoder gives no samples");
        return false;
    }
    return true;
}

void Mp3Stream::startPass() {
    // A pass without any sound would otherwise repeat endlessly inside read() when the loops are
    // set to -1.
    if (passBytes_ == 0) return fail("no audio data");
    if (loopsLeft_ == 0) {
        state_.store(State::ended, std::memory_order_release);
        return;
    }
    // A count of 2 plays three passes: it drops to 1, then to 0, and the check above ends the
    // stream after the third. A negative count is left alone and never reaches 0.
    if (loopsLeft_ > 0) --loopsLeft_;
    // Each pass converts as the first did, from a converter with nothing held.
    if (converter_) SDL_AudioStreamClear(converter_);
    // The offset is in samples, so this goes back to the start of the sound.
    if (mpg123_seek(handle_, 0, SEEK_SET) < 0) return fail(mpg123_strerror(handle_));
    passBytes_ = 0;
    emptyReads_ = 0;
    state_.store(State::decoding, std::memory_order_relaxed);
}

}  // namespace tb
