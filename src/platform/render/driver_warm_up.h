#pragma once
// A software OpenGL driver (llvmpipe) compiles code of its own for each new
// combination of target format, texture format, filtering and blend mode the
// first time it draws one: a few milliseconds each, more on a busy machine,
// spent in whichever frame first shows a fade, a mask or a still picture.
#include <SDL.h>

namespace tb {

// Draws, a pixel each, every combination the scene renderer uses onto the
// renderer's current target and into small targets of the formats it draws
// into (`screenFormat` for the cache of the screen, when known), then clears
// the current target to black and hands everything to the driver.
// `invertBlend` is the renderer's inverting blend mode, or SDL_BLENDMODE_INVALID.
void warmUpDriver(SDL_Renderer* renderer, Uint32 screenFormat, SDL_BlendMode invertBlend);

}  // namespace tb
