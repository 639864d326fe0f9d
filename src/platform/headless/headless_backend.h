// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The headless backend: no window and no sound device. The screen is a pixel
// size given on the command line, the mixer is virtual (it knows how long each
// sound lasts and so answers is-playing on the virtual clock) and every call to
// it is recorded from the start, requests go out through the real network
// client (or fail as offline, for tests that want no network at all), alerts
// stay open until a script answers them, opened addresses are only recorded,
// and still pictures are drawn by SDL's software renderer.
#include <map>
#include <memory>

#include "platform/backend.h"

namespace tb {

class FontLibrary;
class SoftwareCanvas;

enum class HeadlessNet { real, offline };

class HeadlessBackend : public Backend, public SystemUi {
public:
    HeadlessBackend(int pixelWidth, int pixelHeight, HeadlessNet net = HeadlessNet::real);
    ~HeadlessBackend() override;

    ScreenLayout screen() const override { return layout_; }
    std::unique_ptr<AudioDevice> makeAudioDevice(const Diagnostics& diagnostics) override;
    bool recordsAudioCalls() const override { return true; }
    std::unique_ptr<NetTransport> makeNetTransport() override;
    SystemUi& systemUi() override { return *this; }
    void attach(ImageFiles& images, const FontRegistry& fonts, const Diagnostics& diagnostics) override;
    void pumpInput(Platform&) override {}
    void present(const DisplayObject&) override {}
    std::shared_ptr<Picture> capture(const DisplayObject& stage) override;

    void showAlert(const Alert&) override {}
    void openURL(const std::string&) override {}

private:
    ScreenLayout layout_;
    HeadlessNet net_;
    ImageFiles* images_ = nullptr;
    const Diagnostics* diagnostics_ = nullptr;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SoftwareCanvas> canvas_;  // made by the first screenshot, kept with its pictures
};

// A mixer on the virtual clock: a channel plays from its start for the
// sound's length times its plays, or for ever when looping without end.
class VirtualAudioDevice : public AudioDevice {
public:
    bool load(SoundId id, const std::string& file) override;
    void play(int channel, SoundId id, int loops) override;
    void stop(int channel) override { channels_.erase(channel); }
    bool isPlaying(int channel) override;
    void setVolume(int, double) override {}
    void setMasterVolume(double) override {}
    void reserveChannels(int) override {}
    void setClock(double nowMs) override { now_ = nowMs; }

private:
    double lengthOf(SoundId id);
    struct Playing {
        SoundId sound;
        double startMs;
        int loops;
    };
    std::map<SoundId, std::string> files_;
    std::map<SoundId, double> lengths_;
    std::map<int, Playing> channels_;
    double now_ = 0;
};

}  // namespace tb
