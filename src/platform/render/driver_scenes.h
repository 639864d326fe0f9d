#pragma once
// A software OpenGL driver (llvmpipe) records drawing into batches (scenes)
// that its threads then draw. A finished batch keeps the textures it drew
// from, and its recorded commands, until the driver takes that batch again,
// and it always takes the first finished one: after a burst of batches (a
// start-up, a screen's capture, masks), the later ones hold what they drew
// long after it was freed, megabytes of backdrops among it.
#include <SDL.h>

namespace tb {

// Makes the driver take its batches in turn, each letting go of what it
// held: one batch long enough to keep those after it waiting, then small
// ones. Draws only into a small texture of its own; `flush` hands queued
// drawing to the driver (glFlush). Other drivers just draw the little it is.
void handBackDriverBatches(SDL_Renderer* renderer, void (*flush)());

}  // namespace tb
