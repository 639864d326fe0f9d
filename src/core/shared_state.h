// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The run-time state that several screens share, under the names the game's
// rules use, and the screen metrics taken once at bring-up.
#include <string>

#include "core/screen_flow.h"
#include "platform/display.h"
#include "platform/geometry.h"

namespace tb {

struct ScreenMetrics {
    double halfW = 256, halfH = 192;
    double screenLeftX = 0, screenTopY = 0, screenEdgeX = 512;
    double visibleWidth = 512, visibleHeight = 384;
    double safeLeftX = 0, safeTopY = 0, safeRightX = 512;
};

struct SharedState {
    bool titleCanPlay = true;
    bool showRateInline = true;
    bool appStart = true;
    int showRateOnStart = 5;
    bool promoEnabled = true;
    bool analyticsEnabled = false;
    int sceneSkip = 0;

    double animationDistance = 30;
    double flipDistance = 20;
    double dragDistance = 20;
    Color uiRGB = Color::rgb255(13, 200, 232);
    std::string textFont = "Big Sky";

    // The scene being opened or played.
    int level = 0, imageID = 0, currentLevel = 0;
    std::string imageDesc;

    int initStep = 0;

    double floatRangeSun = 1.5;

    // Hand-over between screens and the parental gate.
    GateTarget nextScene = GateTarget::none;
    int itemIndex = 0;

    // The white cover under which a scene is built and torn down.
    Obj bgWhite;
};

// The display layers, bottom first; created once at bring-up.
struct Layers {
    Obj mainContainer;
    Obj titleAnimationGroup;
    Obj explosions;
    Obj bgStickersGroup;
    Obj placedStickersGroup;
    Obj gameTrayGroup;
    Obj stickersGroup;
    Obj dragGroup;
    Obj instructionsGroup;
    Obj rateUpfrontGroup;
    Obj parentsMenuGroup;
    Obj parentalGateGroup;
};

}  // namespace tb
