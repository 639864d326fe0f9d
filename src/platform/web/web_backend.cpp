// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_backend.h"

#include <cmath>

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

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

WebBackend::WebBackend(Options options) : SdlBackend(inPage(std::move(options))) {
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
