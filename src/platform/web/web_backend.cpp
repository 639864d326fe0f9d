// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_backend.h"

#include <cmath>
#include <string>
#include <utility>

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include "platform/headless/driver.h"
#include "platform/platform.h"

namespace tb {

namespace {

constexpr const char* kCanvas = "#canvas";

SdlBackend::Options inPage(SdlBackend::Options options) {
    const auto [width, height] = WebBackend::pageSize();
    options.width = width;
    options.height = height;
    options.fullscreen = false;
    options.refreshRate = 60;  // the browser paces the frames; this is only the loop's expectation
    // A WebGL canvas's drawing buffer is cleared once the page has shown it,
    // so nothing of the last frame is there to draw over: every frame whole.
    options.adjustMeasures = [given = std::move(options.adjustMeasures)](DriverMeasures& measures) {
        if (given) given(measures);
        measures.redrawChangedAreas = false;
        measures.exactChangedAreas = false;
    };
    SdlBackend::onStartFailure(
        [](const std::string& message) { WebBackend::showStartupMessage("Tillowby cannot start", message, true); });
    return options;
}

std::pair<WebBackend*, Platform*> running;

void frame(void* backend) {
    auto& self = *static_cast<std::pair<WebBackend*, Platform*>*>(backend);
    self.first->runFrame(*self.second);
}

// A wheel's delta in notches, as SDL counts them on the page: 100 pixels,
// 3 lines or 1/80 of a page a notch.
double notches(double delta, unsigned long mode) {
    switch (mode) {
        case DOM_DELTA_LINE: return delta / 3;
        case DOM_DELTA_PAGE: return delta * 80;
        default: return delta / 100;
    }
}

// The page's wheel as SDL wheel events in notches on both axes. SDL's own
// handler converts only the vertical delta and passes the sideways one on
// in pixels, so a sideways notch (Shift and the wheel, in Chrome) turned a
// held sticker a hundred times too far.
EM_BOOL wheelInNotches(int, const EmscriptenWheelEvent* wheel, void*) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.timestamp = SDL_GetTicks();
    if (SDL_Window* focus = SDL_GetMouseFocus()) event.wheel.windowID = SDL_GetWindowID(focus);
    event.wheel.preciseX = static_cast<float>(notches(wheel->deltaX, wheel->deltaMode));
    event.wheel.preciseY = static_cast<float>(-notches(wheel->deltaY, wheel->deltaMode));  // the page's y is down
    event.wheel.x = static_cast<Sint32>(event.wheel.preciseX);
    event.wheel.y = static_cast<Sint32>(event.wheel.preciseY);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
    return EM_TRUE;  // the page does not scroll
}

}  // namespace

// The display tree as JSON text, valid until the next call; empty before
// the frames start.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tillowbyScreenTree() {
    static std::string text;
    text = running.second ? dumpTree(*running.second->stage).dump() : "";
    return text.c_str();
}

// What the driver's measures did so far, as JSON text valid until the next
// call: frames started from the layer cache, parts of frames handed to the
// driver ahead of the rest.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tillowbyRenderWork() {
    static std::string text;
    const RenderWork* work = running.first ? running.first->renderWork() : nullptr;
    const LayerCacheStats* cache = running.first ? running.first->layerCacheStats() : nullptr;
    text = work && cache ? nlohmann::json{{"framesFromCache", work->framesFromCache},
                                          {"driverHandOvers", work->driverHandOvers},
                                          {"cacheRebuilds", cache->rebuilds},
                                          {"cacheExtensions", cache->extensions},
                                          {"cachedItems", cache->cachedItems},
                                          {"drawnItems", cache->drawnItems}}
                               .dump()
                         : "null";
    return text.c_str();
}

// The parts of the last frame the game ran, as JSON text valid until the
// next call: where a long one spent its time (the benchmark asks after
// each frame that took long).
static SdlBackend::FrameTiming lastFrame;

extern "C" EMSCRIPTEN_KEEPALIVE const char* tillowbyLastFrame() {
    static std::string text;
    const SdlBackend::FrameTiming& f = lastFrame;
    const PictureWork& p = f.pictures;
    const auto tenths = [](double v) { return std::round(v * 10) / 10; };
    text = nlohmann::json{{"logicSteps", f.logicSteps},
                          {"logicMs", tenths(f.logicMs)},
                          {"longestStepMs", tenths(f.longestStepMs)},
                          {"drawMs", tenths(f.drawMs)},
                          {"rasteriseMs", tenths(f.rasteriseMs)},
                          {"presentMs", tenths(f.presentMs)},
                          {"uploadMs", tenths(p.uploadMs)},
                          {"waitMs", tenths(p.waitMs)},
                          {"waitedPictures", p.waitedPictures},
                          {"loadMs", tenths(p.loadMs)},
                          {"loadedPictures", p.loadedPictures},
                          {"drawn", f.drawn}}
               .dump();
    return text.c_str();
}

WebBackend::WebBackend(Options options) : SdlBackend(inPage(std::move(options))) {
    setFrameObserver([](const FrameTiming& timing) { lastFrame = timing; });
    // In place of the handler SDL set on the canvas with its window.
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, wheelInNotches);
}

void WebBackend::showStartupMessage(const std::string& title, const std::string& message, bool) {
    PageDialog::showNotice(title, message);
}

std::pair<int, int> WebBackend::pageSize() {
    double width = 0, height = 0;
    if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width < 1 ||
        height < 1)
        return {1280, 720};
    return {static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

void WebBackend::pumpInput(Platform& platform) {
    SdlBackend::pumpInput(platform);
    if (auto answer = dialog_.takeAnswer()) platform.alerts.closed(*answer);
}

void WebBackend::run(Platform& platform) {
    startFrames(platform);
    running = {this, &platform};
    // 0: at the browser's animation frames; true: main() goes no further,
    // its objects left in place for the frames.
    emscripten_set_main_loop_arg(frame, &running, 0, true);
}

}  // namespace tb
