// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/window_placement.h"

#include <algorithm>
#include <cmath>

namespace tb {

// Fits a requested size into the usable area less its allowances, shrinking both sides by one
// factor only when either is too big, then centres the result.
WindowBox placeWindow(int width, int height, const WindowBox& usable) {
    const int roomWidth = std::max(1, usable.width - 2 * kFrameAllowance);
    const int roomHeight = std::max(1, usable.height - 2 * kTitleBarAllowance);
    WindowBox box;
    box.width = std::max(1, width);
    box.height = std::max(1, height);
    if (box.width > roomWidth || box.height > roomHeight) {
        // The tighter side sets the scale: 1000x2000 on a usable 1920x1080 has room for 1904x1000,
        // so it becomes 500x1000 at offset 710, 40.
        const double scale = std::min(static_cast<double>(roomWidth) / box.width,
                                      static_cast<double>(roomHeight) / box.height);
        box.width = std::max(1, static_cast<int>(std::floor(box.width * scale)));
        box.height = std::max(1, static_cast<int>(std::floor(box.height * scale)));
    }
    box.x = usable.x + (usable.width - box.width) / 2;
    box.y = usable.y + (usable.height - box.height) / 2;
    return box;
}

}  // namespace tb
