// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The real game in a window from launch: through the title appearing, into
// the carousel with the Enter key and into its first scene, with how long
// each frame took.
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace tb::bench {

struct LaunchFrame {
    int number = 0;      // 1 is the first frame
    // From the frame's input to its picture presented: the frame's work
    // alone unless the presents wait for the display (LaunchOptions::vsync).
    double ms = 0;
    std::string phase;   // "launch", "title", "carousel" or "scene opening"
    SdlBackend::FrameTiming parts;  // where its time went
};

struct LaunchRun {
    std::vector<LaunchFrame> frames;
    double firstFrameAfterMs = 0;  // from building the game to the first frame presented
    bool reachedScene = false;
    double longestGapMs = 0;       // the longest time between two presented frames
    int longestGapFrame = 0;
    std::vector<std::pair<int, double>> startUpSteps;  // each start-up step's number and duration in ms
    double firstSliceMs = 0, secondSliceMs = 0;        // the scene opening's two loading slices
};

struct LaunchOptions {
    // Whether the window's presents may wait for the display's refresh, as
    // the game's do (on software OpenGL they never do: the loop paces them). Xvfb's refresh is a timer of the X server's own (62.5 Hz),
    // so there a present waits up to a refresh, or longer while the server
    // is kept from running, and a frame's time is no longer its work alone.
    bool vsync = false;
    bool driverTime = false;  // see SdlBackend::timeDriverDrawing
};

// `resources` is the content pack; no network is reached (the promotion
// server is a closed local port).
LaunchRun runLaunchToScene(const std::string& resources, const LaunchOptions& options = {});

}  // namespace tb::bench
