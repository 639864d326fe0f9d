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
    // From the frame's input to its picture presented. Xvfb has no display
    // refresh to wait for, so there this is the frame's work alone.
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
};

// `resources` is the content pack; no network is reached (the promotion
// server is a closed local port). `driverTime`: see SdlBackend::timeDriverDrawing.
LaunchRun runLaunchToScene(const std::string& resources, bool driverTime = false);

}  // namespace tb::bench
