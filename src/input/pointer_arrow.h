// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The key pointer's picture, drawn in code: a white arrow with a dark
// outline, its tip at the top left, read on any scene.
#include <memory>

#include "platform/picture.h"

namespace tb {

constexpr double kPointerArrowWidth = 14, kPointerArrowHeight = 20;  // content units
constexpr double kPointerTipX = 1.5, kPointerTipY = 1.5;            // the tip, from the top left

std::shared_ptr<Picture> drawPointerArrow(double pixelsPerUnit);

}  // namespace tb
