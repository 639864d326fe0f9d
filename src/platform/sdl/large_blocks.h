// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tb {

// Large heap blocks (textures in a software OpenGL driver, decoded pictures)
// are mapped on their own and given back to the system when freed. The C
// library otherwise raises its threshold for that after the first large
// block freed, and serves later ones from arenas that keep their pages: the
// memory of a screen left stays counted beside the next screen's.
void returnLargeBlocksToSystem();

}  // namespace tb
