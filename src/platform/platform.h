// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The 2D platform the game runs on: one object holding every service. It
// knows nothing of the game.
//
// The logic steps 60 times a second; each step runs, in this order: deliver
// input, fire due timers, step tweens, run frame listeners, advance audio
// fades, deliver finished network requests, deliver the answers of finished
// background writes. Drawing follows the logic: a drawn frame shows the state
// after the last step (the window may run several steps before one drawing,
// or draw again with none).
#include <memory>
#include <optional>
#include <string>

#include "platform/alerts.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/diagnostics.h"
#include "platform/display.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "platform/net.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/storage.h"
#include "platform/system.h"
#include "platform/timers.h"
#include "platform/touch.h"
#include "platform/tweens.h"

namespace tb {

struct PlatformConfig {
    std::string documentsDir;
    std::string resourcesDir;
    SystemFacts facts;
    std::optional<long long> seedSecond;  // fixes the clock second the generator is seeded from
    bool documentsLocked = false;  // this process holds the documents folder's FolderLock
    bool verboseDiagnostics = true;  // notes of a normal run too, not only what went wrong
};

// How long the last drawn frame's work took against the display's frame
// period, as the window measures it (its logic steps and drawing; the
// present too where it does not wait for the display). The headless clock's
// frames are always on time: it reports none.
struct FrameTime {
    long long frame = 0;  // the drawn frame it is of; 0: none measured yet
    double workMs = 0;
    double periodMs = 1000.0 / 60.0;
};

class Platform {
public:
    Platform(Backend& backend, const PlatformConfig& config);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Clock: logic milliseconds since start, and logic steps run so far.
    double now() const { return now_; }
    int frameCount() const { return frame_; }
    // Whole seconds of the wall clock, or of the fixed seed second plus the
    // time run so far.
    long long clockSecond() const;
    void seedRandomFromClock() { random.seed(static_cast<uint64_t>(clockSecond())); }

    // Runs one logic step at clock time `nowMs`.
    void step(double nowMs);
    // Draws the stage as it stands.
    void draw() { backend_.present(*stage); }
    // One step, then its drawing: a frame of the headless clock.
    void runFrame(double nowMs) {
        step(nowMs);
        draw();
    }

    // The player asked the program to end: the backend stops after the
    // current step, the headless driver after the current command.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    const ScreenLayout& screen() const { return layout_; }
    std::shared_ptr<Picture> captureScreen() { return backend_.capture(*stage); }
    // What lies under an object will be shown soon (the cover over it goes):
    // pictures freed while unseen are made ready again. Tweens started on an
    // object do this by themselves.
    void prepareShown(const Obj& object) {
        if (object) backend_.prepareShown(*object);
    }
    // An object will not show until prepareShown names it again (a screen
    // covers it): its pictures may be freed once a drawing leaves them out,
    // rather than after the idle time.
    void setAside(const Obj& object) {
        if (object) backend_.setAside(*object);
    }
    Backend& backend() { return backend_; }
    // Gets a picture ready ahead of the object that will show it, as making
    // that object would.
    void prepareImage(const std::string& packPath) {
        images.fileFor(packPath);
        backend_.prepareAhead(packPath);
    }
    // While on, image objects made get their pictures ready only when they
    // are about to be shown (prepareShown, a tween starting on them) or
    // first drawn: for screens made ahead that may never show.
    void holdBackPictures(bool on) { holdingBackPictures_ = on; }
    // Gets a mask's picture ready ahead of the first drawing through it.
    void prepareMask(const std::string& packPath) {
        images.fileFor(packPath);
        backend_.prepareMask(packPath);
    }
    // The masks of this picture are gone; it is read again if one comes back.
    void releaseMask(const std::string& packPath) { backend_.releaseMask(packPath); }

    // Set by a backend that draws in real time, after each drawn frame.
    void reportFrameTime(double workMs, double periodMs) {
        frameTime_ = {frameTime_.frame + 1, workMs, periodMs};
    }
    const FrameTime& frameTime() const { return frameTime_; }

    SystemFacts facts;
    Diagnostics diagnostics;  // silent from the start when the environment is "device"
    Storage storage;
    FontRegistry fonts;
    Obj stage;
    Tweens tweens;
    Timers timers;
    Events events;
    Touch touch;
    Random random;
    Alerts alerts;

private:
    Backend& backend_;
    ScreenLayout layout_;
    std::optional<long long> seedSecond_;
    double now_ = 0;
    int frame_ = 0;
    bool holdingBackPictures_ = false;
    bool quitRequested_ = false;
    FrameTime frameTime_;

public:
    ImageFiles images;
    Audio audio;
    Net net;
};

}  // namespace tb
