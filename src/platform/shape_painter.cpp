// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shape_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tb {

namespace {

// Draws shapes by distance: stroke and fill turn a point's distance from a line or an outline into
// a coverage from 0 to 1, and paint samples that at pixel centres and blends the colour into the
// one picture. Both hand paint an area a pixel wider than the shape, so its soft edge is not cut
// off. Calls build on each other: a later shape lies over the earlier ones.
double distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Holding t within the segment measures points beyond an end from that end, which gives
    // strokes their round caps. Two equal points have no length, and t = 0 avoids dividing by it.
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool insidePolygon(Vec2 p, const std::vector<Vec2>& polygon) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        // Every edge crossed by a ray from p towards larger x flips the answer. An end level with
        // p counts as not above it, so a corner shared by two edges is not counted twice, and a
        // horizontal edge never reaches the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

Bounds boundsOf(const std::vector<Vec2>& points, double margin) {
    Bounds b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const Vec2& p : points)
        b = {std::min(b.xMin, p.x), std::min(b.yMin, p.y), std::max(b.xMax, p.x), std::max(b.yMax, p.y)};
    return {b.xMin - margin, b.yMin - margin, b.xMax + margin, b.yMax + margin};
}

uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

}  // namespace

ShapePainter::ShapePainter(double width, double height, double pixelsPerUnit)
    : scale_(pixelsPerUnit),
      picture_(Picture::make(static_cast<int>(std::ceil(width * pixelsPerUnit)),
                             static_cast<int>(std::ceil(height * pixelsPerUnit)))) {}

template <typename Coverage>
void ShapePainter::paint(Color colour, Bounds area, Coverage coverage) {
    const int w = picture_->width, h = picture_->height;
    const int x0 = std::max(0, static_cast<int>(std::floor(area.xMin * scale_)));
    const int x1 = std::min(w, static_cast<int>(std::ceil(area.xMax * scale_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.yMin * scale_)));
    const int y1 = std::min(h, static_cast<int>(std::ceil(area.yMax * scale_)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double a = colour.a * coverage(Vec2{(x + 0.5) / scale_, (y + 0.5) / scale_});
            if (a <= 0) continue;
            uint8_t* px = &picture_->rgba[(static_cast<size_t>(y) * w + x) * 4];
            // "Over" with straight alpha.
            const double below = px[3] / 255.0, out = a + below * (1 - a);
            // The sum is weighted by alpha, so dividing by out makes it straight again; out is
            // above 0 because a is. Half-opaque white over opaque black gives 0.5 / 1, stored as
            // 128.
            const auto mix = [&](double top, uint8_t under) { return (top * a + under / 255.0 * below * (1 - a)) / out; };
            px[0] = byte(mix(colour.r, px[0]));
            px[1] = byte(mix(colour.g, px[1]));
            px[2] = byte(mix(colour.b, px[2]));
            px[3] = byte(out);
        }
}

void ShapePainter::stroke(const std::vector<Vec2>& points, double thickness, Color colour) {
    if (points.empty()) return;
    const double half = thickness / 2, pixel = 1 / scale_;
    paint(colour, boundsOf(points, half + pixel), [&](Vec2 p) {
        double d = std::numeric_limits<double>::max();
        for (size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, distanceToSegment(p, points[i], points[i + 1]));
        // One point makes no segment, so it is drawn as a round dot.
        if (points.size() == 1) d = std::hypot(p.x - points[0].x, p.y - points[0].y);
        // The edge is a ramp one pixel wide: 0.5 where d equals half, 1 from half a pixel further
        // in, 0 from half a pixel further out.
        return std::clamp((half - d) / pixel + 0.5, 0.0, 1.0);
    });
}

void ShapePainter::fill(const std::vector<Vec2>& polygon, Color colour) {
    if (polygon.size() < 3) return;
    const double pixel = 1 / scale_;
    paint(colour, boundsOf(polygon, pixel), [&](Vec2 p) {
        double edge = std::numeric_limits<double>::max();
        // Starting j at the last point includes the edge that closes the polygon.
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
            edge = std::min(edge, distanceToSegment(p, polygon[j], polygon[i]));
        const double signedDistance = insidePolygon(p, polygon) ? edge : -edge;
        return std::clamp(signedDistance / pixel + 0.5, 0.0, 1.0);
    });
}

std::vector<Vec2> arcPoints(Vec2 centre, double radius, double fromDegrees, double toDegrees, int steps) {
    std::vector<Vec2> points;
    for (int i = 0; i <= steps; ++i) {
        // Both ends are included: 0 to 90 degrees in 24 steps gives 25 points, 3.75 degrees apart.
        // steps must be above 0.
        const double a = (fromDegrees + (toDegrees - fromDegrees) * i / steps) * M_PI / 180;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

}  // namespace tb
