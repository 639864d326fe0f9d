// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/headless_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/network_client.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/software_canvas.h"

namespace tb {

HeadlessBackend::HeadlessBackend(int pixelWidth, int pixelHeight, HeadlessNet net)
    : layout_(layoutScreen(pixelWidth, pixelHeight)), net_(net) {}

HeadlessBackend::~HeadlessBackend() {
    // The canvas was built on references to the fonts, so it goes first. The measurer is cleared
    // here because it was installed with fonts_, which is destroyed after this body.
    canvas_.reset();
    setTextMeasurer(nullptr);
}

std::unique_ptr<AudioDevice> HeadlessBackend::makeAudioDevice(const Diagnostics&) { return std::make_unique<VirtualAudioDevice>(); }

std::unique_ptr<NetTransport> HeadlessBackend::makeNetTransport() {
    if (net_ == HeadlessNet::offline) return std::make_unique<OfflineTransport>();
    return makeNetworkClient();
}

// Must run before capture, which follows these pointers. The images and diagnostics are not owned
// and must outlive the backend.
void HeadlessBackend::attach(ImageFiles& images, const FontRegistry& fonts, const Diagnostics& diagnostics) {
    images_ = &images;
    diagnostics_ = &diagnostics;
    fonts_ = std::make_unique<FontLibrary>(fonts, diagnostics);
    installTextMeasurer(*fonts_);
}

std::shared_ptr<Picture> HeadlessBackend::capture(const DisplayObject& stage) {
    if (!canvas_)
        canvas_ = std::make_unique<SoftwareCanvas>(layout_.pixelWidth, layout_.pixelHeight, *images_, *fonts_, *diagnostics_);
    return canvas_->draw(stage, layout_);
}

// Only the path is noted, so a missing file is not reported here. It shows later as a length of 0.
bool VirtualAudioDevice::load(SoundId id, const std::string& file) {
    files_[id] = file;
    return true;
}

// A new sound on a busy channel replaces the old one and starts at the last time given to
// setClock.
void VirtualAudioDevice::play(int channel, SoundId id, int loops) { channels_[channel] = {id, now_, loops}; }

bool VirtualAudioDevice::isPlaying(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return false;
    if (it->second.loops < 0) return true;
    // loops counts the repeats after the first play: a 2000 ms sound with loops 2 plays for 6000
    // ms.
    return now_ - it->second.startMs < lengthOf(it->second.sound) * (it->second.loops + 1);
}

// Lengths are read only when asked for, by decoding the file once with
// SDL_mixer on its silent dummy driver.
double VirtualAudioDevice::lengthOf(SoundId id) {
    auto known = lengths_.find(id);
    if (known != lengths_.end()) return known->second;
    // Opened once for the whole process. A failure is kept as well, and lengths are then 0.
    static const bool mixerOpen = [] {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }();
    double ms = 0;
    if (mixerOpen) {
        if (Mix_Music* music = Mix_LoadMUS(files_[id].c_str())) {
            // The duration is in seconds, and negative on error, which becomes 0.
            ms = std::max(0.0, Mix_MusicDuration(music) * 1000.0);
            Mix_FreeMusic(music);
        }
    }
    lengths_[id] = ms;
    return ms;
}

}  // namespace tb
