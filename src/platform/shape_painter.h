// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Small pictures drawn from shapes in code (icons that need no file of the
// pack): thick lines and filled polygons with smooth edges, laid over one
// another onto a transparent picture. Coordinates are content units; the
// picture holds `pixelsPerUnit` pixels for each.
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"

namespace tb {

class ShapePainter {
public:
    ShapePainter(double width, double height, double pixelsPerUnit);

    // A line through `points`, `thickness` units wide, with round ends and joints.
    void stroke(const std::vector<Vec2>& points, double thickness, Color colour);
    // The inside of a polygon (either winding).
    void fill(const std::vector<Vec2>& polygon, Color colour);

    std::shared_ptr<Picture> picture() const { return picture_; }

private:
    // Lays `colour` over every pixel at the opacity `coverage` gives its centre (in units).
    template <typename Coverage>
    void paint(Color colour, Bounds area, Coverage coverage);

    double scale_;
    std::shared_ptr<Picture> picture_;
};

// Points along a circular arc about `centre`, from `fromDegrees` to
// `toDegrees` (clockwise on the y-down screen when the second is larger).
std::vector<Vec2> arcPoints(Vec2 centre, double radius, double fromDegrees, double toDegrees, int steps = 24);

}  // namespace tb
