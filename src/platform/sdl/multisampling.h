// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether the window's OpenGL drawing is multisampled.
#include <optional>
#include <string>
#include <string_view>

namespace tb {

enum class Multisampling { automatic, on, off };

// "auto", "on" or "off"; nothing for any other word.
std::optional<Multisampling> multisamplingNamed(std::string_view name);

// Whether an OpenGL driver of this GL_RENDERER name fills pixels on the
// processor (Mesa's llvmpipe, softpipe and swrast, and the like).
bool isSoftwareGlRenderer(std::string_view glRenderer);

// Whether to keep multisampling on a window whose renderer is an OpenGL one
// named `glRenderer` ("" for a renderer that is not OpenGL).
bool keepsMultisampling(Multisampling choice, std::string_view glRenderer);

}  // namespace tb
