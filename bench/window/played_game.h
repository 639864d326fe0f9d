// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The real game in a window as a child plays it: the title, the carousel, a
// scene opened, 12 stickers pulled out of the tray, a few of them dragged,
// the scene left still, then 24 taps on placed stickers, and back to the
// carousel. Measures the processor share of the title and of the still
// scene, the frames of the taps, the way back, and the peak memory over the
// whole game.
#include <string>

namespace tb::bench {

struct PlayedGameOptions {
    bool multisampled = false;  // a multisampled window, as on a graphics card
    bool vsync = true;          // the game's own setting; false leaves it off
    bool redrawChangedAreas = true;  // false: every frame drawn whole, whatever the driver's measures
    bool exactChangedAreas = true;   // false: those areas as boxes round each cluster of changes
};

struct PlayedGame {
    bool finished = false;  // every phase ran
    std::string stoppedIn;  // the phase it stopped in when not
    double titleCpu = 0, stillCpu = 0;  // processor time over wall time (1: one whole core)
    int stillFramesDrawn = 0;           // frames drawn while the scene was still
    int tapFrames = 0, tapFramesOver25Ms = 0;  // drawn frames of the taps phase and those over 25 ms
    double tapMedianFps = 0, tapLongestMs = 0;
    double tapWorkMedianMs = 0, tapWorkP90Ms = 0;  // a frame's logic, drawing and present
    int tapParticlesMost = 0;  // the most particles alive at once in the taps
    double peakMb = 0;         // VmHWM at the end of the taps
    // From the scene's back key to the carousel taking touches, its longest
    // frame, and VmHWM once it is back.
    double returnMs = 0, returnLongestMs = 0, returnPeakMb = 0;
};

// `resources` is the content pack; no network is reached.
PlayedGame playGame(const std::string& resources, const PlayedGameOptions& options);

// One line of figures, as a child process prints it, and read back.
std::string figuresLine(const PlayedGame& game);
bool readFiguresLine(const std::string& line, PlayedGame& game);

}  // namespace tb::bench
