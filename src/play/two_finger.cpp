// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/two_finger.h"

#include <cmath>

#include "play/play_scene.h"

namespace tb {

namespace {

// One wheel notch scales by this factor, or turns by this many degrees.
constexpr double kWheelScaleStep = 1.05;
constexpr double kWheelTurnStep = 10;

}  // namespace

double lengthOf(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

double angleOfPoint(Vec2 p) {
    // atan2 answers from -180 to 180, so a negative result is moved up a full turn: straight up
    // the screen, -90 becomes 270.
    const double a = std::atan2(p.y, p.x) * 180 / M_PI;
    return a < 0 ? a + 360 : a;
}

double angleBetweenPoints(Vec2 a, Vec2 b) { return angleOfPoint({b.x - a.x, b.y - a.y}); }

double smallestAngleDiff(double a, double b) {
    // Both angles lie within one turn, so a single correction of 360 is enough: from 350 to 10 the
    // raw difference is -340, which becomes a turn of 20.
    double d = a - b;
    if (d > 180) d -= 360;
    else if (d < -180) d += 360;
    return d;
}

Vec2 calcAvgCentre(const std::vector<TrackDot>& dots) {
    Vec2 c;
    if (dots.empty()) return c;
    for (const TrackDot& d : dots) {
        c.x += d.x;
        c.y += d.y;
    }
    c.x /= static_cast<double>(dots.size());
    c.y /= static_cast<double>(dots.size());
    return c;
}

void updateTracking(Vec2 centre, std::vector<TrackDot>& dots) {
    for (TrackDot& d : dots) {
        // The last reading is saved before it is overwritten; the two averages below compare
        // exactly these two readings.
        d.prevAngle = d.angle;
        d.prevDistance = d.distance;
        d.angle = angleBetweenPoints(centre, {d.x, d.y});
        d.distance = lengthOf(centre, {d.x, d.y});
    }
}

double calcAverageRotation(const std::vector<TrackDot>& dots) {
    if (dots.empty()) return 0;
    double sum = 0;
    for (const TrackDot& d : dots) sum += smallestAngleDiff(d.angle, d.prevAngle);
    return sum / static_cast<double>(dots.size());
}

std::optional<double> calcAverageScaling(const std::vector<TrackDot>& dots, double scaleRate) {
    if (dots.empty()) return std::nullopt;
    double sum = 0;
    for (const TrackDot& d : dots) {
        // Written as a negation so that a NaN distance is refused along with zero.
        if (!(d.prevDistance > 0)) return std::nullopt;
        sum += d.distance / d.prevDistance * scaleRate;
    }
    return sum / static_cast<double>(dots.size());
}

void TwoFingerTransform::fingersChanged(std::vector<TrackDot>& dots) {
    // Adding or removing a finger shifts the common centre, so the dots are measured afresh from
    // the new one. Otherwise the next move would take that shift for a turn or a resize.
    prevCentre = calcAvgCentre(dots);
    updateTracking(prevCentre, dots);
}

PlacedSticker* TwoFingerTransform::changeable() {
    PlacedSticker* s = scene_.heldSticker();
    return s && !s->animating() && !s->locked && !scene_.lock.popRunning() ? s : nullptr;
}

void TwoFingerTransform::moved(std::vector<TrackDot>& dots) {
    centre_ = calcAvgCentre(dots);
    // The dots are measured even when no sticker may change, so movement made meanwhile does not
    // pile up and land on the sticker in one jump.
    updateTracking(prevCentre, dots);
    if (dots.size() < 2) return;
    const double turn = calcAverageRotation(dots) * scene_.rotationRate;
    const std::optional<double> factor = calcAverageScaling(dots, scene_.scaleRate);
    if (PlacedSticker* s = changeable()) apply(*s, turn, factor);
}

// The rotation switch counts as on once its "on" icon is fully shown.
bool TwoFingerTransform::turningOn() const {
    const Obj& on = scene_.rotationOnIcon;
    return app_.saved.flag("enableRotate") && on && on->alpha >= 1;
}

bool TwoFingerTransform::apply(PlacedSticker& s, double turn, std::optional<double> factor) {
    if (turningOn()) s.image->rotation += turn;
    if (factor && app_.saved.flag("enableScale")) {
        // A step that would reach a limit is dropped, not clamped.
        const double candidate = s.image->xScale * *factor;
        // A negative xScale mirrors the limits: with limits 0.5 and 2, a step from -1.9 by 1.1
        // gives -2.09, which is not above -2 and is dropped. Only xScale is tested; yScale takes
        // the same factor, which keeps the proportions.
        const bool inside = candidate > 0 ? s.scaleMin < candidate && candidate < s.scaleMax
                                          : -s.scaleMax < candidate && candidate < -s.scaleMin;
        if (inside) {
            s.image->xScale *= *factor;
            s.image->yScale *= *factor;
        }
    }
    s.setRestPose(app_.platform.tweens.heading(s.image));
    return true;
}

void TwoFingerTransform::wheel(const WheelEvent& e) {
    if (!app_.screens.takesInput(Screen::game)) return;
    // Only a sticker the mouse holds: a finger's sticker is for fingers.
    if (scene_.touch.firstTouch != kMouseTouchId) return;
    PlacedSticker* s = changeable();
    if (!s) return;
    // Shift moves the vertical notches from scaling to turning, with the sign reversed: one notch
    // down is dy -1, giving +1 notch or 10 degrees.
    const double turnNotches = e.dx - (e.shift ? e.dy : 0);
    const double scaleNotches = e.shift ? 0 : e.dy;
    std::optional<double> factor;
    // A power makes opposite notches cancel: two up give 1.1025, and two down give its inverse.
    if (scaleNotches != 0) factor = std::pow(kWheelScaleStep, scaleNotches);
    apply(*s, turnNotches * kWheelTurnStep, factor);
}

}  // namespace tb
