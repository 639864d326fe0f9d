// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The desktop backend: a resizable SDL window (F11 toggles full screen), the
// mouse as touch 1 and touch-screen fingers as further touches, keyboard keys
// as raw key events, game controllers as raw key events too (hot-plugged),
// SDL_mixer for sound, SDL_ttf for texts, SDL_image for
// pictures, native message boxes and the system's URL opener.
#include <functional>
#include <memory>

#include "platform/backend.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/driver_measures.h"
#include "platform/sdl/multisampling.h"

namespace tb {

class SdlBackend : public Backend {
public:
    struct Options {
        int width = 1280, height = 720;
        bool fullscreen = false;
        std::string title = "Tillowby";
        Multisampling multisampling = Multisampling::automatic;
        // The display refresh the frame loop assumes, in Hz; 0: what the
        // display reports (60 when it reports none).
        int refreshRate = 0;
        // Changes the measures chosen for the driver before they are used
        // (a benchmark plays with and without one).
        std::function<void(DriverMeasures&)> adjustMeasures = {};
    };
    // Where the frame loop reads the time and waits: the real clock unless
    // replaced (a test runs the loop on a clock of its own).
    struct LoopClock {
        std::function<double()> nowMs;             // since the loop started
        std::function<void(double)> waitUntilMs;   // returns at that time, or a little before
    };
    // One drawn frame of the loop.
    struct FrameTiming {
        double startMs = 0;     // when it began, on the loop's clock
        double durationMs = 0;  // its logic steps and drawing, up to the end of the present
        int logicSteps = 0;     // how many logic steps it ran
        // Its parts: the logic steps (and the longest of them), the drawing
        // of the scene (SDL queues most of it), on OpenGL the driver's
        // drawing of what was queued (see timeDriverDrawing), and
        // the present, with its wait for the display; the drawing's work on
        // pictures.
        double logicMs = 0, longestStepMs = 0, drawMs = 0, rasteriseMs = 0, presentMs = 0;
        PictureWork pictures;
        // Whether it was drawn and presented: a frame that would show what
        // the window shows already is not.
        bool drawn = false;
    };
    explicit SdlBackend(const Options& options);
    ~SdlBackend() override;

    // Tells the user why the game stops before it opens (in a message box;
    // the line on standard error is the caller's).
    static void showStartupMessage(const std::string& title, const std::string& message, bool error);
    // Where SDL's failures to start or open the window are shown to the
    // user, just before the program ends; unset, only standard error says them.
    static void onStartFailure(void (*show)(const std::string& message));

    ScreenLayout screen() const override;
    std::unique_ptr<AudioDevice> makeAudioDevice(const Diagnostics& diagnostics) override;
    std::unique_ptr<NetTransport> makeNetTransport() override;
    bool writesDocumentsInBackground() const override { return true; }
    SystemUi& systemUi() override;
    void attach(ImageFiles& images, const FontRegistry& fonts, const Diagnostics& diagnostics) override;
    void pumpInput(Platform& platform) override;
    void prepareImage(const std::string& packPath) override;
    void prepareAhead(const std::string& packPath) override;
    void noteImage(const std::string& packPath) override;
    void prepareMask(const std::string& packPath) override;
    void releaseMask(const std::string& packPath) override;
    void releaseImage(const std::string& packPath) override;
    void prepareShown(const DisplayObject& object) override;
    void setAside(const DisplayObject& object) override;
    void present(const DisplayObject& stage) override;
    std::shared_ptr<Picture> capture(const DisplayObject& stage) override;

    // Runs frames until the window is closed: at the display's refresh rate,
    // each drawn frame running the logic steps due by then (see LogicClock).
    void run(Platform& platform);
    // The same loop driven from outside (the browser's animation frames):
    // startFrames once, then runFrame for each frame, when it is due.
    void startFrames(Platform& platform);
    void runFrame(Platform& platform);
    void setLoopClock(LoopClock clock);
    // Called after every drawn frame of run(), for measuring.
    void setFrameObserver(std::function<void(const FrameTiming&)> observer);
    // On OpenGL, waits for the driver's drawing (glFinish) before each
    // present, so its time is told apart from the present's wait for the
    // display; the wait itself changes the frame's timing a little.
    void timeDriverDrawing(bool on);
    // The refresh rate the loop paces drawn frames at, in Hz.
    double refreshRate() const;
    // The window was closed, or a key asked the app to leave.
    bool quitRequested() const;
    // Whether the window's drawing is multisampled.
    bool multisampled() const;
    // What the drawing does to suit the window's driver.
    const DriverMeasures& driverMeasures() const;
    // The renderer's work for those measures so far; null before attach.
    const RenderWork* renderWork() const;
    // How the layer cache has been used so far; null before attach.
    const LayerCacheStats* layerCacheStats() const;
    // Game controllers open now.
    size_t gamepadCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tb
