// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/driver_measures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tb {

bool isSoftwareGlRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Mesa's software drivers, Microsoft's GDI fallback, Apple's and
    // SwiftShader's software renderers.
    constexpr std::array kSoftware = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                      "gdi generic", "apple software renderer", "swiftshader"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](const char* name) { return lower.find(name) != std::string::npos; });
}

// The game's pictures have soft transparent edges of their own, so
// multisampling changes only the edges of bare geometry (rounded rects,
// circles, turned rects and turned opaque pictures): a few dozen pixels of
// an open scene, worth it where it costs next to nothing.
DriverMeasures measuresFor(std::string_view glRenderer) {
    DriverMeasures m;
    if (glRenderer.empty()) return m;
    if (isSoftwareGlRenderer(glRenderer)) {
        m.driver = DriverMeasures::Driver::softwareGl;
        m.flushBeforeChangingPictures = true;
        m.presentWithoutVsync = true;
        m.redrawChangedAreas = true;
        m.exactChangedAreas = true;
        return m;
    }
    m.driver = DriverMeasures::Driver::graphicsCard;
    return m.withMultisampling(true);
}

DriverMeasures DriverMeasures::withMultisampling(bool on) const {
    DriverMeasures m = *this;
    m.multisample = on;
    m.cacheLowerLayers = !on;
    return m;
}

void DriverMeasures::applyTo(RenderSettings& settings) const {
    settings.cacheLowerLayers = cacheLowerLayers;
    settings.flushBeforeChangingPictures = flushBeforeChangingPictures;
    settings.redrawChangedAreas = redrawChangedAreas;
    settings.exactChangedAreas = exactChangedAreas;
}

}  // namespace tb
