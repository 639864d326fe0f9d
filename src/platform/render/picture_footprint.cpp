// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/picture_footprint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace tb {

namespace {

constexpr double kNormals[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
// A sample at (u, v) reads the texels whose centres lie within one texel of
// it each way: texel i (centre i + 0.5) reaches (i - 0.5, i + 1.5).
constexpr double kReach = 0.5;
// Margins beyond the footprint: far more than pixman's 16.16 fixed-point
// transform shifts a sample.
constexpr double kGrowTexels = 0.05, kGrowPixels = 1;

}  // namespace

PictureFootprint PictureFootprint::ofAlpha(const uint8_t* pixels, int pitch, int width, int height, int alphaOffset) {
    PictureFootprint f;
    f.limits_.fill(-1e300);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch + alphaOffset;
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (row[x * 4] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        f.empty_ = false;
        // The corners of the row's reach.
        const double x0 = first - kReach, x1 = last + 1 + kReach, y0 = y - kReach, y1 = y + 1 + kReach;
        for (const auto& [px, py] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}})
            for (int i = 0; i < 8; ++i)
                f.limits_[i] = std::max(f.limits_[i], kNormals[i][0] * px + kNormals[i][1] * py);
    }
    return f;
}

void PictureFootprint::rowSpan(const Affine& m, int y, int& from, int& to) const {
    from = to = 0;
    if (empty_) return;
    const double yc = y + 0.5;
    // Along the row, (u, v) = (u0 + m.a x, v0 + m.b x) at pixel centre x.
    const double u0 = m.c * yc + m.tx, v0 = m.d * yc + m.ty;
    double lo = -1e300, hi = 1e300;
    for (int i = 0; i < 8; ++i) {
        const double nu = kNormals[i][0], nv = kNormals[i][1];
        const double slope = nu * m.a + nv * m.b;
        const double room = limits_[i] + kGrowTexels * std::hypot(nu, nv) - (nu * u0 + nv * v0);
        if (std::abs(slope) < 1e-12) {
            if (room < 0) return;
            continue;
        }
        if (slope > 0) hi = std::min(hi, room / slope);
        else lo = std::max(lo, room / slope);
    }
    if (!(hi >= lo)) return;
    // The pixels whose centres x + 0.5 lie in [lo, hi].
    from = static_cast<int>(std::clamp(std::ceil(lo - 0.5) - kGrowPixels, -1e9, 1e9));
    to = static_cast<int>(std::clamp(std::floor(hi - 0.5) + 1 + kGrowPixels, -1e9, 1e9));
}

}  // namespace tb
