// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How far two drawings of the same screen are apart, pixel by pixel.
#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "platform/picture.h"

namespace tb::testing {

struct PictureDifference {
    bool sameSize = false;
    long pixels = 0;         // pixels compared
    long differing = 0;      // pixels with any channel apart
    int largest = 0;         // the largest difference of one channel
    int firstX = -1, firstY = -1;  // the first differing pixel, row by row

    double differingShare() const { return pixels > 0 ? static_cast<double>(differing) / pixels : 0; }
};

inline PictureDifference compare(const Picture& a, const Picture& b) {
    PictureDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
    if (!d.sameSize) return d;
    d.pixels = static_cast<long>(a.width) * a.height;
    for (long i = 0; i < d.pixels; ++i) {
        int largest = 0;
        for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]));
        if (largest == 0) continue;
        if (d.differing++ == 0) {
            d.firstX = static_cast<int>(i % a.width);
            d.firstY = static_cast<int>(i / a.width);
        }
        d.largest = std::max(d.largest, largest);
    }
    return d;
}

inline std::ostream& operator<<(std::ostream& out, const PictureDifference& d) {
    if (!d.sameSize) return out << "pictures of different sizes";
    return out << d.differing << " of " << d.pixels << " pixels differ, by up to " << d.largest << ", first at ("
               << d.firstX << ", " << d.firstY << ")";
}

}  // namespace tb::testing
