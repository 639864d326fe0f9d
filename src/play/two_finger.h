// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Two fingers on the play area turn and resize the held sticker: it turns by
// the average change in angle of the fingers about their common centre and
// grows or shrinks by the average change of their distance from it. Every
// finger is followed by a tracking dot that carries its angle and distance
// from one move to the next. The mouse wheel does the same on the desktop.
#include <optional>
#include <vector>

#include "core/app.h"
#include "platform/events.h"
#include "platform/geometry.h"
#include "play/placed_sticker.h"

namespace tb {

class PlayScene;

// The invisible follower of one finger on the play area.
struct TrackDot {
    int id = 0;
    double x = 0, y = 0;                     // the finger's last position
    double angle = 0, distance = 0;          // from the centre used at the last update (degrees 0 to 360)
    double prevAngle = 0, prevDistance = 0;  // the same from the update before
};

// ---- Geometry ----
double lengthOf(Vec2 a, Vec2 b);
// Degrees from the x axis, 0 to 360 (y grows downward, so clockwise).
double angleOfPoint(Vec2 p);
double angleBetweenPoints(Vec2 a, Vec2 b);
// a - b brought into -180 to 180.
double smallestAngleDiff(double a, double b);
Vec2 calcAvgCentre(const std::vector<TrackDot>& dots);
void updateTracking(Vec2 centre, std::vector<TrackDot>& dots);
double calcAverageRotation(const std::vector<TrackDot>& dots);
// Mean of distance / prevDistance x scaleRate; none when a dot had no
// distance to compare with (two fingers at the very same point).
std::optional<double> calcAverageScaling(const std::vector<TrackDot>& dots, double scaleRate);

class TwoFingerTransform {
public:
    TwoFingerTransform(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

    // A finger went down (its dot already appended) or lifted (its dot removed).
    void fingersChanged(std::vector<TrackDot>& dots);
    // A finger moved: the dots are measured from the previous centre, and
    // with two or more the held sticker, if it may change, turns and scales.
    void moved(std::vector<TrackDot>& dots);
    // The centre of this move becomes the one the next move is measured from.
    void keepCentre() { prevCentre = centre_; }

    // The mouse wheel on the sticker the mouse holds: notches up grow it,
    // down shrink it; Shift with the wheel (down: clockwise) or a sideways
    // wheel (right: clockwise) turns it. Same switches and limits as fingers.
    void wheel(const WheelEvent& event);

    // Turns the sticker by `turn` degrees and scales it by `factor` as far as
    // the switches and its limits allow; false when it may not change now.
    bool apply(PlacedSticker& s, double turn, std::optional<double> factor);
    // Held, not animating, not locked and not popping.
    PlacedSticker* changeable();

    Vec2 prevCentre;

private:
    bool turningOn() const;

    App& app_;
    PlayScene& scene_;
    Vec2 centre_;
};

}  // namespace tb
