// The SDL_mixer device on SDL's silent dummy driver: platform channels 1 to
// 48 map onto the mixer, a looping sound keeps its channel playing until
// stopped, and channels out of range do nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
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

// The game's music, long enough to be decoded ahead on a thread of its own.
const std::string kLongMusic = std::string(TILLOWBY_RESOURCES_DIR) + "/tillowby/Audio/birdsAndWater.mp3";

// Decoded ahead without SDL_mixer, a sound must come out as SDL_mixer's own
// decoding does: as long, in the mixer's format, the same samples.
TEST(SoundDecoding, AnMp3DecodedAheadMatchesSdlMixersDecoding) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    MixerFormat mixer;
    Uint16 format = 0;
    Mix_QuerySpec(&mixer.rate, &format, &mixer.channels);
    mixer.format = format;
    Mix_Chunk* theirs = Mix_LoadWAV(kLongMusic.c_str());
    ASSERT_NE(theirs, nullptr) << Mix_GetError();
    const DecodedSound ours = decodeMp3(kLongMusic, mixer);
    ASSERT_TRUE(ours.ok()) << ours.error;
    EXPECT_EQ(ours.samples.size(), theirs->alen);
    const size_t n = std::min<size_t>(ours.samples.size(), theirs->alen) / 2;
    const auto* a = reinterpret_cast<const int16_t*>(ours.samples.data());
    const auto* b = reinterpret_cast<const int16_t*>(theirs->abuf);
    int largest = 0;
    for (size_t i = 0; i < n; ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    EXPECT_LE(largest, 2) << "a sample apart by more than rounding";
    Mix_FreeChunk(theirs);
    Mix_CloseAudio();

    const DecodedSound garbage = decodeMp3("/dev/null", mixer);
    EXPECT_FALSE(garbage.ok());
    EXPECT_TRUE(garbage.samples.empty());
}

TEST(SdlAudioDevice, LongSoundsDecodedAheadPlayAndBrokenOnesFallBackToTheMixer) {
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
        // Loaded and never played: the device waits for its decoding as it goes.
        device.load(3, kLongMusic);
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const size_t first = printed.find(broken);
    ASSERT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find(broken, first + 1), std::string::npos) << "reported once: " << printed;
    std::filesystem::remove(broken);
}

}  // namespace
}  // namespace tb
