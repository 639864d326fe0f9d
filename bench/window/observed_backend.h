// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window backend passed through whole, with a call after each frame of
// its loop (drawn or not), for benchmarks that script a player and time
// what the window does.
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

namespace tb::bench {

// Hands the calls a game makes on its backend straight to a wrapped SdlBackend, and turns that
// backend's report after a frame into a virtual call. A subclass takes the place of the real
// backend when the platform is built, so the game runs as usual while frameDone gets the timings.
// Control comes back from inside the wrapped backend's own loop, through the observer that the
// constructor sets.
class ObservedBackend : public Backend {
public:
    explicit ObservedBackend(SdlBackend& inner) : inner_(inner) {
        // The lambda keeps this object's address, so the object must stay alive and in place for
        // as long as inner_ calls its observer.
        inner_.setFrameObserver([this](const SdlBackend::FrameTiming& t) { frameDone(t); });
    }

    ScreenLayout screen() const override { return inner_.screen(); }
    std::unique_ptr<AudioDevice> makeAudioDevice(const Diagnostics& d) override { return inner_.makeAudioDevice(d); }
    bool recordsAudioCalls() const override { return inner_.recordsAudioCalls(); }
    bool writesDocumentsInBackground() const override { return inner_.writesDocumentsInBackground(); }
    std::unique_ptr<NetTransport> makeNetTransport() override { return inner_.makeNetTransport(); }
    SystemUi& systemUi() override { return inner_.systemUi(); }
    void attach(ImageFiles& images, const FontRegistry& fonts, const Diagnostics& diagnostics) override {
        inner_.attach(images, fonts, diagnostics);
    }
    void prepareImage(const std::string& packPath) override { inner_.prepareImage(packPath); }
    void prepareAhead(const std::string& packPath) override { inner_.prepareAhead(packPath); }
    void prepareMask(const std::string& packPath) override { inner_.prepareMask(packPath); }
    void releaseMask(const std::string& packPath) override { inner_.releaseMask(packPath); }
    void noteImage(const std::string& packPath) override { inner_.noteImage(packPath); }
    void releaseImage(const std::string& packPath) override { inner_.releaseImage(packPath); }
    void prepareShown(const DisplayObject& object) override { inner_.prepareShown(object); }
    void setAside(const DisplayObject& object) override { inner_.setAside(object); }
    std::shared_ptr<Picture> capture(const DisplayObject& stage) override { return inner_.capture(stage); }
    void pumpInput(Platform& platform) override { inner_.pumpInput(platform); }
    void present(const DisplayObject& stage) override { inner_.present(stage); }

protected:
    // Undrawn frames arrive here too, so a subclass that counts pictures has to look at
    // timing.drawn.
    virtual void frameDone(const SdlBackend::FrameTiming& timing) = 0;

private:
    // Held by reference and not owned: it must outlive this wrapper.
    SdlBackend& inner_;
};

}  // namespace tb::bench
