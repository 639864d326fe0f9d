#pragma once
// The desktop backend: a resizable SDL window (F11 toggles full screen), the
// mouse as touch 1 and touch-screen fingers as further touches, keyboard keys
// as raw key events, game controllers as raw key events too (hot-plugged),
// SDL_mixer for sound, SDL_ttf for texts, SDL_image for
// pictures, native message boxes and the system's URL opener.
#include <memory>

#include "platform/backend.h"
#include "platform/sdl/multisampling.h"

namespace tb {

class SdlBackend : public Backend {
public:
    struct Options {
        int width = 1280, height = 720;
        bool fullscreen = false;
        std::string title = "Tillowby";
        Multisampling multisampling = Multisampling::automatic;
    };
    explicit SdlBackend(const Options& options);
    ~SdlBackend() override;

    ScreenLayout screen() const override;
    std::unique_ptr<AudioDevice> makeAudioDevice(const Diagnostics& diagnostics) override;
    std::unique_ptr<NetTransport> makeNetTransport() override;
    SystemUi& systemUi() override;
    void attach(ImageFiles& images, const FontRegistry& fonts, const Diagnostics& diagnostics) override;
    void pumpInput(Platform& platform) override;
    void present(const DisplayObject& stage) override;
    std::shared_ptr<Picture> capture(const DisplayObject& stage) override;

    // Runs frames on the real clock until the window is closed.
    void run(Platform& platform);
    // The window was closed, or a key asked the app to leave.
    bool quitRequested() const;
    // Whether the window's drawing is multisampled.
    bool multisampled() const;
    // Game controllers open now.
    size_t gamepadCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tb
