// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL_mixer device on SDL's silent dummy driver: platform channels 1 to
// 48 map onto the mixer, a looping sound keeps its channel playing until
// stopped, and channels out of range do nothing. Long music streams: its
// decoding against SDL_mixer's own, and its real mix read back from SDL's
// disk driver.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_decoding.h"

namespace tb {
namespace {

// A mono 16-bit WAV of a tenth of a second of silence.
void writeSilentWav(const std::string& file) {
    const uint32_t rate = 44100, samples = rate / 10, dataBytes = samples * 2;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
    std::fclose(f);
}

TEST(SdlAudioDevice, PlaysLoopsAndStopsOnNumberedChannels) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const std::string file =
        (std::filesystem::temp_directory_path() / ("tillowby-audio-" + std::to_string(::getpid()) + ".wav")).string();
    writeSilentWav(file);
    {
        Diagnostics diagnostics;
        SdlAudioDevice device(diagnostics);
        ASSERT_TRUE(device.load(1, file));
        // Decoding waits for the first play; an undecodable file then plays nothing.
        device.load(2, file + ".missing");
        device.play(3, 2, 0);
        EXPECT_FALSE(device.isPlaying(3));
        device.reserveChannels(kReservableChannels);
        for (int channel : {1, kReservableChannels, kMixerChannels}) {
            device.play(channel, 1, -1);
            EXPECT_TRUE(device.isPlaying(channel)) << channel;
            device.stop(channel);
            EXPECT_FALSE(device.isPlaying(channel)) << channel;
        }
        device.play(5, 1, -1);
        EXPECT_FALSE(device.isPlaying(4));
        EXPECT_FALSE(device.isPlaying(6));
        device.setMasterVolume(0.5);
        device.setVolume(5, 0.5);
        EXPECT_TRUE(device.isPlaying(5)) << "volume changes keep the channel playing";
        for (int outOfRange : {0, -1, kMixerChannels + 1}) {
            device.play(outOfRange, 1, 0);
            device.setVolume(outOfRange, 1);
            EXPECT_FALSE(device.isPlaying(outOfRange));
        }
        device.play(7, 2, 0);  // a sound that did not load
        EXPECT_FALSE(device.isPlaying(7));
    }
    std::filesystem::remove(file);
}

TEST(SdlAudioDevice, SoundsOfOneFileShareItsDecoding) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const std::string file =
        (std::filesystem::temp_directory_path() / ("tillowby-shared-" + std::to_string(::getpid()) + ".wav")).string();
    writeSilentWav(file);
    Diagnostics diagnostics;
    SdlAudioDevice device(diagnostics);
    device.load(1, file);
    device.load(2, file);
    device.play(1, 1, -1);
    ASSERT_TRUE(device.isPlaying(1));
    std::filesystem::remove(file);
    device.play(2, 2, -1);  // the file is gone: only the shared decoding plays
    EXPECT_TRUE(device.isPlaying(2));
    EXPECT_TRUE(device.isPlaying(1));
}

// The game's music, long enough to be streamed.
const std::string kLongMusic = std::string(TILLOWBY_RESOURCES_DIR) + "/tillowby/Audio/birdsAndWater.mp3";

Mp3Bytes bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::make_shared<std::vector<Uint8>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a stream gives, read in blocks of uneven sizes as the mixer asks.
std::vector<Uint8> readToEnd(Mp3Stream& stream, size_t frameBytes) {
    std::vector<Uint8> out;
    const size_t blocks[] = {4096, 12, 1000, 65536, 4};
    for (size_t i = 0; !stream.ended(); ++i) {
        const size_t length = blocks[i % std::size(blocks)] / frameBytes * frameBytes + frameBytes;
        const size_t at = out.size();
        out.resize(at + length);
        out.resize(at + stream.read(out.data() + at, length));
    }
    return out;
}

int largestDifference(const int16_t* a, const int16_t* b, size_t count) {
    int largest = 0;
    for (size_t i = 0; i < count; ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// Streamed, a sound must come out as SDL_mixer's own whole decoding does: as
// long, in the mixer's format, the same samples, on every pass of a loop.
TEST(SoundStreaming, AStreamedMp3GivesSdlMixersWholeDecodingOnEveryPass) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    MixerFormat stereo;
    Uint16 format = 0;
    Mix_QuerySpec(&stereo.rate, &format, &stereo.channels);
    stereo.format = format;
    Mix_Chunk* theirs = Mix_LoadWAV(kLongMusic.c_str());
    ASSERT_NE(theirs, nullptr) << Mix_GetError();
    const auto* whole = reinterpret_cast<const int16_t*>(theirs->abuf);
    const size_t wholeSamples = theirs->alen / 2;
    const Mp3Bytes bytes = bytesOf(kLongMusic);

    // The file is mono: in stereo it goes through SDL's converter, in mono
    // straight from the decoder.
    const MixerFormat mono{stereo.rate, stereo.format, 1};
    for (const MixerFormat& mixer : {stereo, mono}) {
        SCOPED_TRACE(mixer.channels);
        std::string error;
        std::unique_ptr<Mp3Stream> stream = Mp3Stream::open(bytes, mixer, error);
        ASSERT_NE(stream, nullptr) << error;
        stream->setLoops(2);
        const std::vector<Uint8> out = readToEnd(*stream, 2 * static_cast<size_t>(mixer.channels));
        EXPECT_TRUE(stream->error().empty()) << stream->error();
        const size_t passSamples = wholeSamples / 2 * static_cast<size_t>(mixer.channels);
        ASSERT_EQ(out.size(), 3 * passSamples * 2);
        const auto* samples = reinterpret_cast<const int16_t*>(out.data());
        std::vector<int16_t> expected(passSamples);
        for (size_t i = 0; i < passSamples; ++i) expected[i] = mixer.channels == 2 ? whole[i] : whole[2 * i];
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_LE(largestDifference(samples + pass * passSamples, expected.data(), passSamples), 2)
                << "pass " << pass << ": a sample apart by more than rounding";
        // Past its end a stream gives silence and says so.
        Uint8 after[64];
        std::memset(after, 1, sizeof after);
        EXPECT_EQ(stream->read(after, sizeof after), 0u);
        EXPECT_TRUE(std::all_of(std::begin(after), std::end(after), [](Uint8 b) { return b == 0; }));
    }
    Mix_FreeChunk(theirs);
    Mix_CloseAudio();

    // At another rate the resampler starts each pass afresh: every pass is the first again.
    const MixerFormat other{22050, AUDIO_S16SYS, 2};
    std::string error;
    std::unique_ptr<Mp3Stream> resampled = Mp3Stream::open(bytes, other, error);
    ASSERT_NE(resampled, nullptr) << error;
    resampled->setLoops(1);
    const std::vector<Uint8> twice = readToEnd(*resampled, 4);
    ASSERT_EQ(twice.size() % 8, 0u);
    const size_t half = twice.size() / 2;
    // About half as many frames: SDL's resampler gives up a few hundred at the end of what it converts.
    EXPECT_NEAR(static_cast<double>(half) / 4, static_cast<double>(wholeSamples) / 2 / 2, 1024);
    EXPECT_TRUE(std::equal(twice.begin(), twice.begin() + static_cast<std::ptrdiff_t>(half),
                           twice.begin() + static_cast<std::ptrdiff_t>(half)));
}

TEST(SoundStreaming, WhatIsNoMp3DoesNotOpenAndACutFileEndsWhereItIsCut) {
    const MixerFormat mixer;
    std::string error;
    EXPECT_EQ(Mp3Stream::open(std::make_shared<std::vector<Uint8>>(200 * 1024, 'x'), mixer, error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(Mp3Stream::open(std::make_shared<std::vector<Uint8>>(), mixer, error), nullptr);
    EXPECT_FALSE(error.empty());

    const Mp3Bytes whole = bytesOf(kLongMusic);
    auto cut = std::make_shared<std::vector<Uint8>>(whole->begin(), whole->begin() + whole->size() / 3);
    error.clear();
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::open(cut, mixer, error);
    ASSERT_NE(stream, nullptr) << error;
    stream->setLoops(-1);
    // Looping for ever over a third of the file: read well past three of its passes.
    std::vector<Uint8> block(1 << 16);
    size_t total = 0;
    for (int i = 0; i < 200 && !stream->ended(); ++i) total += stream->read(block.data(), block.size());
    EXPECT_FALSE(stream->ended()) << stream->error();
    EXPECT_EQ(total, 200 * block.size());
}

// The device's mixed output, from SDL's disk driver, which mixes as fast as
// it can write.
class DiskAudio {
public:
    DiskAudio()
        : file_((std::filesystem::temp_directory_path() / ("tillowby-mixed-" + std::to_string(::getpid()) + ".raw"))
                    .string()) {
        // A mixer an earlier test left open (the headless backend's) would be
        // shared, on its own driver: it is closed here and opened again after.
        for (; Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; ++mixersClosed_) Mix_CloseAudio();
        for (; SDL_WasInit(SDL_INIT_AUDIO) != 0; ++audioQuit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~DiskAudio() {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::filesystem::remove(file_);
        for (int i = 0; i < audioQuit_; ++i) SDL_InitSubSystem(SDL_INIT_AUDIO);
        for (int i = 0; i < mixersClosed_; ++i) Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    }
    std::uintmax_t bytes() const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(file_, ec);
        return ec ? 0 : size;
    }
    // Waits until `more` bytes have been mixed since this call.
    bool mixes(std::uintmax_t more) const {
        const std::uintmax_t until = bytes() + more;
        return waitFor([&] { return bytes() >= until; });
    }
    std::vector<int16_t> samples() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<int16_t> out(raw.size() / 2);
        std::memcpy(out.data(), raw.data(), out.size() * 2);
        return out;
    }
    // Polls, for at most half a minute: the mixing runs on its own thread.
    static bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 30000; ++i) {
            if (done()) return true;
            SDL_Delay(1);
        }
        return false;
    }

private:
    std::string file_;
    int mixersClosed_ = 0, audioQuit_ = 0;
};

constexpr std::uintmax_t kSecondOfMix = 44100 * 4;

// One pass of the music in the disk driver's format (as the device opens it: 44.1 kHz, 16-bit stereo).
std::vector<int16_t> onePass() {
    std::string error;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::open(bytesOf(kLongMusic), MixerFormat{}, error);
    if (!stream) return {};
    const std::vector<Uint8> bytes = readToEnd(*stream, 4);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

ptrdiff_t firstSound(const std::vector<int16_t>& samples) {
    auto it = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
    return it == samples.end() ? -1 : it - samples.begin();
}

ptrdiff_t lastSound(const std::vector<int16_t>& samples) {
    auto it = std::find_if(samples.rbegin(), samples.rend(), [](int16_t v) { return v != 0; });
    return it == samples.rend() ? -1 : samples.rend() - it - 1;
}

// As the mixer scales a sample by a channel volume out of 128.
int scaled(int sample, int volume) { return sample * volume / MIX_MAX_VOLUME; }

// The real mix of a streamed loop at half volume: the decoding, scaled,
// twice over with nothing lost or added at the seam, then silence.
TEST(SdlAudioDevice, AStreamedLoopMixesAsItsDecodingAtItsVolumeAndEndsOnItsLastSample) {
    const std::vector<int16_t> pass = onePass();
    ASSERT_FALSE(pass.empty());
    const ptrdiff_t length = static_cast<ptrdiff_t>(pass.size());
    DiskAudio disk;
    {
        Diagnostics diagnostics;
        SdlAudioDevice device(diagnostics);
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        device.load(1, kLongMusic);
        device.setVolume(1, 0.5);
        device.play(1, 1, 1);
        ASSERT_TRUE(device.isPlaying(1));
        ASSERT_TRUE(DiskAudio::waitFor([&] {
            device.setClock(0);
            return !device.isPlaying(1);
        })) << disk.bytes() << " bytes mixed";
        ASSERT_TRUE(disk.mixes(kSecondOfMix / 10));
    }
    const std::vector<int16_t> mixed = disk.samples();
    const ptrdiff_t start = firstSound(mixed) - firstSound(pass);
    ASSERT_GE(start, 0);
    ASSERT_EQ(start % 2, 0) << "whole frames";
    ASSERT_GT(static_cast<ptrdiff_t>(mixed.size()), start + 2 * length);
    int largest = 0;
    ptrdiff_t worstAt = 0;
    for (ptrdiff_t i = 0; i < 2 * length; ++i) {
        const int difference = std::abs(mixed[start + i] - scaled(pass[i % length], 64));
        if (difference > largest) {
            largest = difference;
            worstAt = i;
        }
    }
    EXPECT_LE(largest, 1) << "at sample " << worstAt << " of two passes of " << length;
    EXPECT_TRUE(std::all_of(mixed.begin() + start + 2 * length, mixed.end(), [](int16_t v) { return v == 0; }))
        << "silent after its second pass";
}

// Volume changes reach a streamed sound as it plays; stopped, it falls
// silent at once, and played again it starts from its beginning.
TEST(SdlAudioDevice, AStreamTakesVolumeChangesAndStopsAndPlaysAgainFromItsStart) {
    const std::vector<int16_t> pass = onePass();
    ASSERT_FALSE(pass.empty());
    const ptrdiff_t length = static_cast<ptrdiff_t>(pass.size());
    DiskAudio disk;
    {
        Diagnostics diagnostics;
        SdlAudioDevice device(diagnostics);
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        device.load(1, kLongMusic);
        device.play(1, 1, -1);
        ASSERT_TRUE(disk.mixes(kSecondOfMix));
        device.setVolume(1, 0.25);
        ASSERT_TRUE(disk.mixes(kSecondOfMix));
        device.stop(1);
        EXPECT_FALSE(device.isPlaying(1));
        ASSERT_TRUE(disk.mixes(kSecondOfMix / 5));
        device.setVolume(1, 1);
        device.play(1, 1, 0);
        ASSERT_TRUE(DiskAudio::waitFor([&] {
            device.setClock(0);
            return !device.isPlaying(1);
        }));
        ASSERT_TRUE(disk.mixes(kSecondOfMix / 10));
    }
    const std::vector<int16_t> mixed = disk.samples();
    const ptrdiff_t first = firstSound(mixed) - firstSound(pass);
    const ptrdiff_t again = lastSound(mixed) - lastSound(pass);
    ASSERT_GE(first, 0);
    // Played again after two seconds of the first play and a fifth of silence, at least.
    ASSERT_GE(again, first + static_cast<ptrdiff_t>((2 * kSecondOfMix + kSecondOfMix / 5) / 2));
    ASSERT_LT(again + length, static_cast<ptrdiff_t>(mixed.size()));
    // The first play: at full volume, then at a quarter, then silent.
    enum Stage { full, quarter, silent };
    auto fits = [&](Stage stage, ptrdiff_t i) {
        const int sample = mixed[first + i];
        if (stage == silent) return sample == 0;
        return std::abs(sample - scaled(pass[i % length], stage == full ? MIX_MAX_VOLUME : 32)) <= 1;
    };
    Stage stage = full;
    ptrdiff_t stageStart[3] = {0, -1, -1};
    for (ptrdiff_t i = 0; first + i < again; ++i) {
        while (!fits(stage, i) && stage != silent) {
            stage = static_cast<Stage>(stage + 1);
            stageStart[stage] = i;
        }
        ASSERT_TRUE(fits(stage, i)) << "sample " << i << " of the first play fits no stage";
    }
    EXPECT_GT(stageStart[quarter], static_cast<ptrdiff_t>(kSecondOfMix / 2 / 2)) << "half a second at full volume";
    EXPECT_GT(stageStart[silent] - stageStart[quarter], static_cast<ptrdiff_t>(kSecondOfMix / 2 / 2));
    // Played again: the whole of it from its first sample.
    int largest = 0;
    for (ptrdiff_t i = 0; i < length; ++i) largest = std::max(largest, std::abs(mixed[again + i] - pass[i]));
    EXPECT_LE(largest, 1);
}

// An MP3 that opens but has one frame of sound, which the decoder takes as
// its lead-in, then nothing it can find: looping for ever, it must end rather
// than rewind without end, and be reported once however often it plays.
TEST(SdlAudioDevice, AStreamWithNoSamplesEndsAndIsReportedOnce) {
    const Mp3Bytes music = bytesOf(kLongMusic);
    const size_t infoFrame = 417, firstFrame = 418;  // the file's own frame sizes
    ASSERT_GT(music->size(), infoFrame + firstFrame);
    ASSERT_EQ((*music)[infoFrame], 0xff) << "a frame starts there";
    const std::string file =
        (std::filesystem::temp_directory_path() / ("tillowby-silent-" + std::to_string(::getpid()) + ".mp3")).string();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(music->data()), infoFrame + firstFrame);
        const std::string zeros(110 * 1024, '\0');  // long enough to stream
        out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    DiskAudio disk;
    Diagnostics diagnostics;
    ::testing::internal::CaptureStderr();
    {
        SdlAudioDevice device(diagnostics);
        device.load(1, file);
        for (int i = 0; i < 3; ++i) {
            device.play(1, 1, -1);
            EXPECT_TRUE(DiskAudio::waitFor([&] {
                device.setClock(0);
                return !device.isPlaying(1);
            }));
        }
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    std::filesystem::remove(file);
    const size_t first = printed.find(file + " cannot be decoded: ");
    ASSERT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find(file, first + 1), std::string::npos) << "reported once: " << printed;
}

TEST(SdlAudioDevice, LongSoundsStreamAndBrokenOnesFallBackToTheMixer) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const std::string broken =
        (std::filesystem::temp_directory_path() / ("tillowby-broken-" + std::to_string(::getpid()) + ".mp3")).string();
    {
        std::FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string noise(200 * 1024, 'x');
        std::fwrite(noise.data(), 1, noise.size(), f);
        std::fclose(f);
    }
    Diagnostics diagnostics;
    ::testing::internal::CaptureStderr();
    {
        SdlAudioDevice device(diagnostics);
        device.load(1, kLongMusic);
        device.load(2, broken);
        device.play(1, 1, -1);
        EXPECT_TRUE(device.isPlaying(1));
        device.play(2, 2, 0);
        EXPECT_FALSE(device.isPlaying(2));
        device.play(3, 2, 0);
        device.load(3, kLongMusic);  // loaded and never played
        device.play(4, 1, 0);        // one file streamed on two channels at once
        EXPECT_TRUE(device.isPlaying(4));
        EXPECT_TRUE(device.isPlaying(1));
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const size_t first = printed.find(broken);
    ASSERT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find(broken, first + 1), std::string::npos) << "reported once: " << printed;
    std::filesystem::remove(broken);
}

}  // namespace
}  // namespace tb
