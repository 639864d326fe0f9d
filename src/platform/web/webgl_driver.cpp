// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/webgl_driver.h"

#include <cstdlib>

#include <emscripten/emscripten.h>

namespace tb {

namespace {

// A copy the caller frees; null without a context or the extension.
EM_JS(char*, unmaskedWebGlRenderer, (), {
    var gl = typeof GLctx != 'undefined' ? GLctx : null;
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL);
    if (typeof name != 'string' || !name) return 0;
    var size = lengthBytesUTF8(name) + 1;
    var copy = _malloc(size);
    stringToUTF8(name, copy, size);
    return copy;
});

}  // namespace

std::string webGlDriverName() {
    char* name = unmaskedWebGlRenderer();
    if (!name) return "";
    std::string out(name);
    std::free(name);
    return out;
}

}  // namespace tb
