// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/multisampling.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tb {

std::optional<Multisampling> multisamplingNamed(std::string_view name) {
    if (name == "auto") return Multisampling::automatic;
    if (name == "on") return Multisampling::on;
    if (name == "off") return Multisampling::off;
    return std::nullopt;
}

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

// Automatic: the game's pictures have soft transparent edges of their own,
// so multisampling changes only the edges of what is drawn as bare geometry
// (rounded rects such as the simulator's key overlay, circles, turned rects
// and turned opaque pictures): a few dozen pixels of an open scene. On a
// graphics card 4x multisampling costs next to nothing and keeps those edges
// smooth; on a processor, where it doubles the cost of every pixel, it is
// left off.
bool keepsMultisampling(Multisampling choice, std::string_view glRenderer) {
    switch (choice) {
        case Multisampling::on:
            return true;
        case Multisampling::off:
            return false;
        case Multisampling::automatic:
            return !glRenderer.empty() && !isSoftwareGlRenderer(glRenderer);
    }
    return false;
}

}  // namespace tb
