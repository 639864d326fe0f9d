// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where a picture drawn with bilinear filtering can leave anything: the
// texels of any opacity, each reaching a texel around its centre, bounded by
// an octagon (four upright sides and four diagonal ones) in texel space. A
// sample outside it reads only fully transparent texels, which blending
// leaves as they are under them, so such pixels need not be drawn at all.
#include <array>
#include <cstdint>

#include "platform/geometry.h"

namespace tb {

class PictureFootprint {
public:
    // The texels whose alpha (the byte at `alphaOffset` of each 4-byte
    // pixel) is not 0; empty when there is none.
    static PictureFootprint ofAlpha(const uint8_t* pixels, int pitch, int width, int height, int alphaOffset);

    bool empty() const { return empty_; }
    // The pixels of row `y` (centres at y + 0.5) that `pixelToTexel` maps
    // into the footprint, as [from, to); from >= to when none. Grown by a
    // twentieth of a texel and by a pixel, more than pixman's fixed-point
    // transform shifts a sample, so it never leaves out a pixel that could
    // change.
    void rowSpan(const Affine& pixelToTexel, int y, int& from, int& to) const;

private:
    // n · (u, v) <= limits_[i] for each of kNormals[i].
    std::array<double, 8> limits_{};
    bool empty_ = true;
};

}  // namespace tb
