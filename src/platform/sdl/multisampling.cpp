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

// Automatic: on a graphics card 4x multisampling costs next to nothing and
// smooths the stair-stepped edges of what is drawn as bare geometry (rounded
// rects and circles, turned rects and turned opaque pictures such as a
// tilted screen still); the game's pictures have soft transparent edges of
// their own, so on a processor, where it doubles the fill, it is left off.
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
