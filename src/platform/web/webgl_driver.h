// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The name of the driver under the page's WebGL context.
#include <string>

namespace tb {

// What the browser says draws the current WebGL context (its
// WEBGL_debug_renderer_info name: "ANGLE (..., SwiftShader driver)" and the
// like); "" where the browser keeps it to itself. GL_RENDERER says only
// "WebKit WebGL" in every browser, whatever draws.
std::string webGlDriverName();

}  // namespace tb
