// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A sticker placed in the scene: its picture, pose, rest pose, lock and the
// state of its animation and of the finger holding it.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/sticker_motion.h"
#include "platform/display.h"
#include "platform/tweens.h"

namespace tb {

struct PlacedSticker {
    Obj image;  // "Images/sticker" + name + ".png" at w x h; its x, y, rotation and scales are the pose

    int setID = 0, stickerID = 0;
    double w = 0, h = 0;
    int id = 0;  // tray slot it came from (from 1); 0 when recreated from the saved layout
    double scaleMin = 0.5, scaleMax = 2;
    std::string direction = "left";
    bool locked = false;

    // Rest pose; animations return to it.
    double initX = 0, initY = 0, initXScale = 1, initYScale = 1, initRotation = 0;
    double tx = 0, ty = 0, tr = 0, ts = 1;
    double xv = 0, yv = 0, rv = 0, sv = 0;

    // Animation state (nil animation: at rest).
    std::optional<Motion> animation;
    double animTime = 0, animPrevTime = 0;  // animTime 0: no timed motion runs
    int soundOne = 0, soundTwo = 0;         // channels its animation's sounds play on; 0: none
    Effect effect = Effect::none;           // of the running animation
    double duration = 0;
    double particleOffsetX = 0, particleOffsetY = 0;
    double targetScaleX = 1, targetScaleY = 1;  // rest scales when the animation started
    double trackScale = 1;                      // the balloon's scale factor
    double startTime = 0, tDelta = 0, tRatio = 0;
    int frame = 0;
    TweenId stickerAnim = 0;  // a running spin

    // The finger holding it.
    double startX = 0, startY = 0, prevX = 0, prevY = 0;
    double prevScale = 1, prevRotation = 0;
    bool playedPickupSound = false;
    bool dragging = false;
    std::optional<double> flippedX;
    std::string dragDirection, prevDragDirection;  // "left", "right" or "" (nil)
    bool stopAnim = false;
    bool triedToDrag = false;  // locked, and this touch has tried to move it

    double x() const { return image->x; }
    double y() const { return image->y; }
    bool animating() const { return animation.has_value(); }
    // Animating with an id that has no motion: nothing moves until it is touched.
    bool standsStill() const { return animation.has_value() && animTime <= 0 && stickerAnim == 0; }

    // Sets the rest pose from the current pose, or, for what a running tween
    // moves, from where the tween is taking it (`heading`): a sticker let go
    // during its scale-in rests at the scale it is growing to.
    void setRestPose(const TweenTo& heading = {}) {
        initX = heading.x.value_or(image->x);
        initY = heading.y.value_or(image->y);
        initXScale = heading.xScale.value_or(image->xScale);
        initYScale = heading.yScale.value_or(image->yScale);
        initRotation = heading.rotation.value_or(image->rotation);
        tx = initX;
        ty = initY;
        tr = initRotation;
        ts = initXScale;
    }
    // Half the drawn size on screen (rotation and scale included).
    double halfDrawnWidth() const { return image->contentBounds().width() / 2; }
    double halfDrawnHeight() const { return image->contentBounds().height() / 2; }
    bool contains(double px, double py) const {
        return std::abs(px - image->x) <= halfDrawnWidth() && std::abs(py - image->y) <= halfDrawnHeight();
    }
};

using PlacedStickers = std::vector<std::unique_ptr<PlacedSticker>>;

struct App;
struct StickerRecord;

// A sticker of a catalogue record standing at (x, y), upright at scale 1, at rest.
std::unique_ptr<PlacedSticker> makePlacedSticker(const App& app, const StickerRecord& record, int setID, int stickerID,
                                                 double x, double y);

}  // namespace tb
