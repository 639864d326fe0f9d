// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The undo control's picture, drawn in code: a white arrow pointing left
// with a hook on its right, the size of the bar's other glyphs.
#include <memory>

#include "platform/picture.h"

namespace tb {

constexpr double kUndoArrowWidth = 16, kUndoArrowHeight = 12;  // content units

std::shared_ptr<Picture> drawUndoArrow(double pixelsPerUnit);

}  // namespace tb
