// The SDL_mixer device on SDL's silent dummy driver: platform channels 1 to
// 48 map onto the mixer, a looping sound keeps its channel playing until
// stopped, and channels out of range do nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/sdl/sdl_audio.h"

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

}  // namespace
}  // namespace tb
