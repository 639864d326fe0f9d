// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>

#include "platform/logic_clock.h"
#include "platform/network_client.h"
#include "platform/platform.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/large_blocks.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_gamepads.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_system_ui.h"
#include "platform/sdl/window_placement.h"
#include "platform/sdl/x11_full_screen.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/webgl_driver.h"
#endif

namespace tb {

namespace {

constexpr int kFirstFingerTouchId = 2;
constexpr double kDefaultRefreshRate = 60;  // for displays that report none

constexpr int kMultisamples = 4;

#include "window_icon.inc"

void setWindowIcon(SDL_Window* window) {
    SDL_RWops* bytes = SDL_RWFromConstMem(kWindowIconPng, sizeof kWindowIconPng);
    SDL_Surface* icon = bytes ? IMG_Load_RW(bytes, 1) : nullptr;
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void (*showStartFailure)(const std::string& message) = nullptr;

[[noreturn]] void failToStart(const char* what) {
    std::fprintf(stderr, "tillowby: %s: %s\n", what, SDL_GetError());
    if (showStartFailure) showStartFailure(std::string("Tillowby ") + what + ": " + SDL_GetError());
    std::exit(1);
}

void askForMultisampling(bool multisample) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? kMultisamples : 0);
    // SDL's renderers draw in 2D, in order: a depth or stencil buffer would
    // only take memory (a sample's worth of each per pixel).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}
void disableMultisampling() { askForMultisampling(false); }

bool isOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string(info.name).rfind("opengl", 0) == 0;
}

// The GL_RENDERER name of the current OpenGL context's driver.
std::string currentGlRendererName() {
    if (!SDL_GL_GetCurrentContext()) return "";
#ifdef __EMSCRIPTEN__
    // WebGL's GL_RENDERER is "WebKit WebGL" whatever draws (SwiftShader on
    // the processor, or a graphics card).
    if (std::string driver = webGlDriverName(); !driver.empty()) return driver;
#endif
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// The same of an OpenGL renderer ("" for other renderers), on the context it made current.
std::string glRendererName(SDL_Renderer* renderer) { return isOpenGl(renderer) ? currentGlRendererName() : ""; }


// Whether an OpenGL renderer draws with more than one sample a pixel.
bool drawsMultisampled(SDL_Renderer* renderer) {
    int buffers = 0, samples = 0;
    return isOpenGl(renderer) && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) == 0 && buffers > 0 &&
           SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) == 0 && samples > 1;
}

// An accelerated renderer with vsync, first multisampled, then without; the
// software renderer when there is no accelerated one.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, accelerated)) return r;
    disableMultisampling();
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, accelerated)) return r;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// How the window's presents wait for the display; whether they do. A
// graphics card swaps late frames at once where its driver can (adaptive vsync).
bool setPresentWaits(SDL_Renderer* renderer, const DriverMeasures& measures) {
    if (!isOpenGl(renderer)) return false;  // the software renderer never waits
#ifdef __EMSCRIPTEN__
    // The browser's animation frames pace the presents; SDL's swap interval
    // there would change the main loop's timing.
    (void)measures;
    return false;
#else
    if (measures.presentWithoutVsync) {
        SDL_RenderSetVSync(renderer, 0);
        return false;
    }
    SDL_GL_SetSwapInterval(-1);  // refused where unsupported: stays at 1
    return SDL_GL_GetSwapInterval() != 0;
#endif
}

}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool multisampled = false;
    DriverMeasures measures;  // chosen from the driver's name when the window opened
    bool presentsWait = false;  // for the display's refresh (vsync)
    std::string drawnBy;  // the renderer and its OpenGL driver, for the diagnostics
    ScreenLayout laidOut;  // the size the game laid itself out for, at start
    ScreenLayout layout;   // that area letter-boxed into the window's size now
    ImageFiles* images = nullptr;
    const Diagnostics* diagnostics = nullptr;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<SceneRenderer> scene;
    SdlSystemUi ui;
    std::unique_ptr<SdlGamepads> gamepads;  // none when SDL has no controller support here
    int forcedRefreshRate = 0;
    double refreshRate = kDefaultRefreshRate;
    LoopClock clock;
    LogicClock logic;
    double loopStartMs = 0, nextFrameMs = 0;  // on the loop's clock; the next frame's from the start
    std::function<void(const FrameTiming&)> frameObserver;
    FrameTiming drawing;  // the last present's share of a frame's timing
    // OpenGL's glFinish, to time the driver's drawing apart from the swap
    // when asked; none on other renderers.
    void(APIENTRY* glFinish)() = nullptr;
    bool timeDriverDrawing = false;
    bool quit = false;
    bool mouseDown = false;
    struct Finger {
        int touchId;
        double x, y;  // content units, where it was last
    };
    std::map<SDL_FingerID, Finger> fingers;

    void open(const Options& options, bool multisample, bool hidden);
    void close();
    void relayoutIfResized();
    void updateRefreshRate();
    void toggleFullscreen();
    void enterFullScreen();
    void leaveFullScreen();
    // Full screen made by hand where no window manager does it: a borderless
    // window over the display, and the box it had before.
    bool filledByHand = false;
    WindowBox windowed;
    void handle(const SDL_Event& e, Platform& platform);
    void handleKey(const SDL_KeyboardEvent& key, Platform& platform);
    void deliverMouse(TouchPhase phase, int windowX, int windowY, Platform& platform);
    void deliverWheel(const SDL_MouseWheelEvent& wheel, Platform& platform);
    void deliverFinger(const SDL_TouchFingerEvent& finger, Platform& platform);
    void mouseLiftLost(Platform& platform);
    void cancelAllTouches(Platform& platform);
};

SdlBackend::SdlBackend(const Options& options) : impl_(std::make_unique<Impl>()) {
    returnLargeBlocksToSystem();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) failToStart("cannot start SDL");
    // Without controller support the game still runs on keyboard and mouse.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) impl_->gamepads = std::make_unique<SdlGamepads>();
    else std::fprintf(stderr, "tillowby: no game controllers: %s\n", SDL_GetError());
    Impl& s = *impl_;
    // Automatic: which driver draws is known once a renderer is open, and
    // multisampling is fixed with the window's pixel format. The window opens
    // hidden and untitled, without it, which costs least where it stays off,
    // and is shown if its driver does without; else it is opened again
    // multisampled, unseen by the user and by tools that look for the
    // game's window.
    const Multisampling choice = options.multisampling;
    if (choice == Multisampling::automatic) {
        s.open(options, false, true);
        s.measures = measuresFor(glRendererName(s.renderer));
        if (s.measures.multisample) {
            s.close();
            s.open(options, true, false);
        } else {
            SDL_SetWindowTitle(s.window, options.title.c_str());
            SDL_ShowWindow(s.window);
        }
    } else {
        s.open(options, choice == Multisampling::on, false);
        s.measures = measuresFor(glRendererName(s.renderer));
    }
    s.multisampled = drawsMultisampled(s.renderer);
    s.measures = s.measures.withMultisampling(s.multisampled);
    if (options.adjustMeasures) options.adjustMeasures(s.measures);
    // Before the renderer's first present; SDL's hint set to 0 keeps it off.
    const char* vsyncHint = SDL_GetHint(SDL_HINT_RENDER_VSYNC);
    s.presentsWait = vsyncHint && std::string(vsyncHint) == "0" ? false : setPresentWaits(s.renderer, s.measures);
    if (isOpenGl(s.renderer)) s.glFinish = reinterpret_cast<void(APIENTRY*)()>(SDL_GL_GetProcAddress("glFinish"));
    SDL_RendererInfo info;
    s.drawnBy = SDL_GetRendererInfo(s.renderer, &info) == 0 && info.name ? info.name : "an unknown renderer";
    if (const std::string gl = glRendererName(s.renderer); !gl.empty()) s.drawnBy += " on " + gl;
    SDL_StopTextInput();
    s.ui.setWindow(s.window);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    s.laidOut = s.layout = layoutScreen(w, h);
    s.forcedRefreshRate = std::max(0, options.refreshRate);
    s.updateRefreshRate();
    const double ticksPerMs = SDL_GetPerformanceFrequency() / 1000.0;
    const Uint64 start = SDL_GetPerformanceCounter();
    s.clock.nowMs = [ticksPerMs, start] { return (SDL_GetPerformanceCounter() - start) / ticksPerMs; };
    s.clock.waitUntilMs = [&s](double ms) {
        // A millisecond early, so a vsync wait inside the next present is
        // not missed by a hair.
        const double wait = ms - s.clock.nowMs();
        if (wait > 1) SDL_Delay(static_cast<Uint32>(wait - 1));
    };
}

// A window and its renderer, multisampled if asked and possible; a hidden one
// without its title.
void SdlBackend::Impl::open(const Options& options, bool multisample, bool hidden) {
    askForMultisampling(multisample);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : 0);
    Impl& s = *this;
    WindowBox box{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                  options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720};
    // Drivers without a desktop (dummy, offscreen) have no usable area to fit.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_Rect usable;
    const bool fitToDesktop = !options.fullscreen && driver != "dummy" && driver != "offscreen" &&
                              SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (fitToDesktop) box = placeWindow(box.width, box.height, {usable.x, usable.y, usable.w, usable.h});
    auto openWindow = [&] {
        return SDL_CreateWindow(hidden ? "" : options.title.c_str(), box.x, box.y, box.width, box.height, flags);
    };
    s.window = openWindow();
    if (!s.window) {
        disableMultisampling();
        s.window = openWindow();
    }
    if (!s.window) failToStart("cannot open a window");
    setWindowIcon(s.window);
    s.renderer = createRenderer(s.window);
    if (!s.renderer) failToStart("cannot draw into the window");
    // After the renderer: an OpenGL one may make the window anew.
    filledByHand = false;
    if (options.fullscreen) enterFullScreen();
}

void SdlBackend::Impl::close() {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
}

void SdlBackend::onStartFailure(void (*show)(const std::string& message)) { showStartFailure = show; }

void SdlBackend::showStartupMessage(const std::string& title, const std::string& message, bool error) {
    SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                             nullptr);
}

SdlBackend::~SdlBackend() {
    Impl& s = *impl_;
    setTextMeasurer(nullptr);
    s.scene.reset();
    s.fonts.reset();
    s.gamepads.reset();
    s.close();
    SDL_Quit();
}

// The game lays itself out once, for the size the window opened at.
ScreenLayout SdlBackend::screen() const { return impl_->laidOut; }

std::unique_ptr<AudioDevice> SdlBackend::makeAudioDevice(const Diagnostics& diagnostics) {
    return std::make_unique<SdlAudioDevice>(diagnostics);
}

std::unique_ptr<NetTransport> SdlBackend::makeNetTransport() { return makeNetworkClient(); }

SystemUi& SdlBackend::systemUi() { return impl_->ui; }

void SdlBackend::attach(ImageFiles& images, const FontRegistry& fonts, const Diagnostics& diagnostics) {
    Impl& s = *impl_;
    s.images = &images;
    images.setSuffix(s.layout.imageSuffix);
    s.diagnostics = &diagnostics;
    s.ui.setDiagnostics(diagnostics);
    s.fonts = std::make_unique<FontLibrary>(fonts, diagnostics);
    installTextMeasurer(*s.fonts);
    RenderSettings settings;
    s.measures.applyTo(settings);
    s.scene = std::make_unique<SceneRenderer>(s.renderer, images, *s.fonts, diagnostics, settings);
    ModuleDiagnostics(diagnostics, "window: ")
        .note("drawing with " + s.drawnBy + (s.multisampled ? ", multisampled" : ", not multisampled"));
}

void SdlBackend::present(const DisplayObject& stage) {
    Impl& s = *impl_;
    if (!s.scene) return;
    s.relayoutIfResized();
    // Nothing changed on screen: the window keeps showing its last frame.
    if (s.scene->showsLastFrame(stage, s.layout)) {
        s.scene->uploadAhead();
        return;
    }
    const double start = s.clock.nowMs();
    s.scene->draw(stage, s.layout);
    const double drawn = s.clock.nowMs();
    // Measuring: the driver draws what SDL queued before the swap, which
    // may wait for the display.
    double finished = drawn;
    if (s.timeDriverDrawing && s.glFinish) {
        SDL_RenderFlush(s.renderer);
        s.glFinish();
        finished = s.clock.nowMs();
    }
    SDL_RenderPresent(s.renderer);
    s.drawing.drawMs = drawn - start;
    s.drawing.rasteriseMs = finished - drawn;
    s.drawing.presentMs = s.clock.nowMs() - finished;
    s.drawing.pictures = s.scene->pictureWork();
    s.drawing.drawn = true;
}

// Drawn with the window's renderer, so the picture looks as the window does
// and reuses its cached textures; it stays in the renderer's texture, as
// what it is mostly for is being shown again.
std::shared_ptr<Picture> SdlBackend::capture(const DisplayObject& stage) {
    Impl& s = *impl_;
    s.relayoutIfResized();
    if (!s.scene) return Picture::make(s.layout.pixelWidth, s.layout.pixelHeight);
    if (auto picture = s.scene->capture(stage, s.layout)) return picture;
    return renderToPicture(stage, s.layout, *s.images, *s.fonts, *s.diagnostics);
}

void SdlBackend::pumpInput(Platform& platform) {
    Impl& s = *impl_;
    if (auto answer = s.ui.takeAnswer()) platform.alerts.closed(*answer);
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.handle(e, platform);
}

bool SdlBackend::quitRequested() const { return impl_->quit; }

bool SdlBackend::multisampled() const { return impl_->multisampled; }

const DriverMeasures& SdlBackend::driverMeasures() const { return impl_->measures; }

const RenderWork* SdlBackend::renderWork() const { return impl_->scene ? &impl_->scene->work() : nullptr; }

const LayerCacheStats* SdlBackend::layerCacheStats() const {
    return impl_->scene ? &impl_->scene->cacheStats() : nullptr;
}

size_t SdlBackend::gamepadCount() const { return impl_->gamepads ? impl_->gamepads->openCount() : 0; }

void SdlBackend::prepareImage(const std::string& packPath) {
    if (impl_->scene) impl_->scene->prepareImage(packPath);
}

void SdlBackend::prepareAhead(const std::string& packPath) {
    if (impl_->scene) impl_->scene->prepareAhead(packPath);
}

void SdlBackend::noteImage(const std::string& packPath) {
    if (impl_->scene) impl_->scene->noteImage(packPath);
}

void SdlBackend::prepareMask(const std::string& packPath) {
    if (impl_->scene) impl_->scene->prepareMask(packPath);
}

void SdlBackend::releaseMask(const std::string& packPath) {
    if (impl_->scene) impl_->scene->releaseMask(packPath);
}

void SdlBackend::releaseImage(const std::string& packPath) {
    if (impl_->scene) impl_->scene->releaseImage(packPath);
}

void SdlBackend::prepareShown(const DisplayObject& object) {
    if (impl_->scene) impl_->scene->prepareShown(object);
}

void SdlBackend::setAside(const DisplayObject& object) {
    if (impl_->scene) impl_->scene->setAside(object);
}

void SdlBackend::setLoopClock(LoopClock clock) { impl_->clock = std::move(clock); }

void SdlBackend::timeDriverDrawing(bool on) { impl_->timeDriverDrawing = on; }

void SdlBackend::setFrameObserver(std::function<void(const FrameTiming&)> observer) {
    impl_->frameObserver = std::move(observer);
}

double SdlBackend::refreshRate() const { return impl_->refreshRate; }

// Drawn frames come at the display's rate (the vsync inside the present, or
// the wait here when there is none); the logic steps at its own fixed times
// in between. Input is delivered at the start of each logic step, so a
// drawn frame that runs no step leaves it waiting for the next one.
void SdlBackend::run(Platform& platform) {
    Impl& s = *impl_;
    startFrames(platform);
    while (!s.quit) {
        s.clock.waitUntilMs(s.loopStartMs + s.nextFrameMs);
        runFrame(platform);
    }
}

// What start-up made is uploaded before the first frame, drawn once
// offscreen and presented once, so the driver's first-use work (the
// offscreen target's, then the window's back buffer and swap) is not in the
// first frame. No step runs before that frame: it shows the same.
void SdlBackend::startFrames(Platform& platform) {
    Impl& s = *impl_;
    if (s.scene) {
        s.scene->finishPreparing();
        capture(*platform.stage);
        present(*platform.stage);
    }
    s.logic = LogicClock();
    s.loopStartMs = s.clock.nowMs();
    s.nextFrameMs = 0;
}

void SdlBackend::runFrame(Platform& platform) {
    Impl& s = *impl_;
    const double start = s.loopStartMs;
    const double now = s.clock.nowMs() - start;
    const auto steps = s.logic.due(now);
    FrameTiming timing;
    timing.startMs = now;
    timing.logicSteps = static_cast<int>(steps.size());
    for (double stepMs : steps) {
        const double stepStart = s.clock.nowMs();
        platform.step(stepMs);
        timing.longestStepMs = std::max(timing.longestStepMs, s.clock.nowMs() - stepStart);
        if (platform.quitRequested()) s.quit = true;
        if (s.quit) break;
    }
    timing.logicMs = s.clock.nowMs() - start - now;
    s.drawing = {};
    platform.draw();
    timing.durationMs = s.clock.nowMs() - start - now;
    timing.drawMs = s.drawing.drawMs;
    timing.rasteriseMs = s.drawing.rasteriseMs;
    timing.presentMs = s.drawing.presentMs;
    timing.pictures = s.drawing.pictures;
    timing.drawn = s.drawing.drawn;
    // A present that waits for the display is no part of the frame's work.
    if (timing.drawn)
        platform.reportFrameTime(
            s.presentsWait ? timing.logicMs + timing.drawMs + timing.rasteriseMs : timing.durationMs,
            1000 / s.refreshRate);
    if (s.frameObserver) s.frameObserver(timing);
    s.nextFrameMs += 1000 / s.refreshRate;
    if (s.nextFrameMs < now) s.nextFrameMs = now;  // fell behind: carry on from here
}

void SdlBackend::Impl::relayoutIfResized() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w == layout.pixelWidth && h == layout.pixelHeight) return;
    layout = fitLaidOutArea(laidOut, w, h);
    if (images) images->setSuffix(layout.imageSuffix);
}

void SdlBackend::Impl::updateRefreshRate() {
    if (forcedRefreshRate > 0) {
        refreshRate = forcedRefreshRate;
        return;
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    refreshRate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                      ? mode.refresh_rate
                      : kDefaultRefreshRate;
}

void SdlBackend::Impl::toggleFullscreen() {
    const bool full = filledByHand || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full) leaveFullScreen();
    else enterFullScreen();
}

// SDL's full screen takes the display's size for the window's at once,
// trusting the window manager to follow; where none will, the window is
// moved and sized over the display itself, so it really has that size.
void SdlBackend::Impl::enterFullScreen() {
    if (windowManagerDoesFullScreen(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    filledByHand = true;
}

void SdlBackend::Impl::leaveFullScreen() {
    if (!filledByHand) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    filledByHand = false;
    SDL_SetWindowSize(window, windowed.width, windowed.height);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
}

void SdlBackend::Impl::handle(const SDL_Event& e, Platform& platform) {
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) relayoutIfResized();
            // The window's pixels may have been lost: the next frame is drawn whole.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (scene) scene->forgetShownFrame();
            }
            else if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) updateRefreshRate();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelAllTouches(platform);
            else if ((e.window.event == SDL_WINDOWEVENT_LEAVE || e.window.event == SDL_WINDOWEVENT_ENTER) &&
                     mouseDown && !(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK))
                mouseLiftLost(platform);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (scene) scene->forgetShownFrame();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(e.key, platform);
            break;
        // Mouse events SDL makes up from touches are left out: the fingers come as themselves.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                mouseDown = true;
                SDL_CaptureMouse(SDL_TRUE);
                deliverMouse(TouchPhase::began, e.button.x, e.button.y, platform);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            // Moving with the button up: its release happened where we did not see it.
            if (!(e.motion.state & SDL_BUTTON_LMASK)) mouseLiftLost(platform);
            else deliverMouse(TouchPhase::moved, e.motion.x, e.motion.y, platform);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                SDL_CaptureMouse(SDL_FALSE);
                deliverMouse(TouchPhase::ended, e.button.x, e.button.y, platform);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) deliverWheel(e.wheel, platform);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) deliverFinger(e.tfinger, platform);
            break;
        default:
            if (gamepads) gamepads->handle(e, platform.events);
            break;
    }
}

void SdlBackend::Impl::handleKey(const SDL_KeyboardEvent& key, Platform& platform) {
    if (key.repeat) return;
    if (key.keysym.sym == SDLK_F11) {
        if (key.type == SDL_KEYDOWN) toggleFullscreen();
        return;
    }
    KeyEvent event{key.type == SDL_KEYDOWN ? "down" : "up", keyNameFor(key.keysym.sym),
                   nativeKeyCodeFor(key.keysym.sym, platform.facts.platformName)};
    event.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool handled = platform.events.deliverKey(event);
    // The platform's own handling of a key nobody took: Android's back key
    // leaves the app.
    if (!handled && key.type == SDL_KEYDOWN && key.keysym.sym == SDLK_AC_BACK) quit = true;
}

// Mouse positions are in window coordinates, which on high-density screens
// are fewer than the drawable's pixels.
void SdlBackend::Impl::deliverMouse(TouchPhase phase, int windowX, int windowY, Platform& platform) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const double px = ww > 0 ? windowX * static_cast<double>(layout.pixelWidth) / ww : windowX;
    const double py = wh > 0 ? windowY * static_cast<double>(layout.pixelHeight) / wh : windowY;
    platform.touch.deliver(kMouseTouchId, phase, layout.pixelToContentX(px), layout.pixelToContentY(py),
                           platform.now());
}

// Wheel notches as the user turned them (a "natural" scrolling system flips
// them back), with the Shift state and where the pointer is.
void SdlBackend::Impl::deliverWheel(const SDL_MouseWheelEvent& wheel, Platform& platform) {
    const double flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    int mx = 0, my = 0, ww = 0, wh = 0;
    SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(window, &ww, &wh);
    const double px = ww > 0 ? mx * static_cast<double>(layout.pixelWidth) / ww : mx;
    const double py = wh > 0 ? my * static_cast<double>(layout.pixelHeight) / wh : my;
    WheelEvent e;
    e.dx = wheel.preciseX * flip;
    e.dy = wheel.preciseY * flip;
    e.shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    e.x = layout.pixelToContentX(px);
    e.y = layout.pixelToContentY(py);
    platform.events.deliverWheel(e);
}

// Fingers get the smallest free touch id from 2 up, so ids stay small and are
// reused once a finger lifts. A finger reported down again keeps its id: the
// platform cancels its old touch before the new one begins.
void SdlBackend::Impl::deliverFinger(const SDL_TouchFingerEvent& event, Platform& platform) {
    auto known = fingers.find(event.fingerId);
    TouchPhase phase = TouchPhase::moved;
    if (event.type == SDL_FINGERDOWN && known != fingers.end()) {
        phase = TouchPhase::began;
    } else if (event.type == SDL_FINGERDOWN) {
        int id = kFirstFingerTouchId;
        auto taken = [&](int candidate) {
            return std::any_of(fingers.begin(), fingers.end(),
                               [&](const auto& entry) { return entry.second.touchId == candidate; });
        };
        while (taken(id)) ++id;
        known = fingers.emplace(event.fingerId, Finger{id, 0, 0}).first;
        phase = TouchPhase::began;
    } else if (known == fingers.end()) {
        return;
    } else if (event.type == SDL_FINGERUP) {
        phase = TouchPhase::ended;
    }
    Finger& finger = known->second;
    finger.x = layout.pixelToContentX(event.x * layout.pixelWidth);
    finger.y = layout.pixelToContentY(event.y * layout.pixelHeight);
    const Finger delivered = finger;
    if (phase == TouchPhase::ended) fingers.erase(known);
    platform.touch.deliver(delivered.touchId, phase, delivered.x, delivered.y, platform.now());
}

// The button went up outside our sight (over another window, or while a
// message box had the input): the mouse's touch ends as cancelled.
void SdlBackend::Impl::mouseLiftLost(Platform& platform) {
    mouseDown = false;
    SDL_CaptureMouse(SDL_FALSE);
    platform.touch.cancel(kMouseTouchId, platform.now());
}

// When the window loses focus a held button or finger may never report its
// release, so every touch ends as cancelled where it was last.
void SdlBackend::Impl::cancelAllTouches(Platform& platform) {
    if (mouseDown) SDL_CaptureMouse(SDL_FALSE);
    mouseDown = false;
    fingers.clear();
    platform.touch.cancelAll(platform.now());
}

}  // namespace tb
