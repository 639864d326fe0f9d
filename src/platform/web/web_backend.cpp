// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_backend.h"

#include <cmath>
#include <string>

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
    return options;
}

std::pair<WebBackend*, Platform*> running;

void frame(void* backend) {
    auto& self = *static_cast<std::pair<WebBackend*, Platform*>*>(backend);
    self.first->runFrame(*self.second);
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
    text = work ? "{\"framesFromCache\":" + std::to_string(work->framesFromCache) +
                      ",\"driverHandOvers\":" + std::to_string(work->driverHandOvers) + "}"
                : "null";
    return text.c_str();
}

WebBackend::WebBackend(Options options) : SdlBackend(inPage(std::move(options))) {}

std::pair<int, int> WebBackend::pageSize() {
    double width = 0, height = 0;
    if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width < 1 ||
        height < 1)
        return {1280, 720};
    return {static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

void WebBackend::pumpInput(Platform& platform) {
    SdlBackend::pumpInput(platform);
    if (auto answer = dialog_.takeAnswer()) platform.alerts.answer(*answer);
}

void WebBackend::run(Platform& platform) {
    startFrames(platform);
    running = {this, &platform};
    // 0: at the browser's animation frames; true: main() goes no further,
    // its objects left in place for the frames.
    emscripten_set_main_loop_arg(frame, &running, 0, true);
}

}  // namespace tb
