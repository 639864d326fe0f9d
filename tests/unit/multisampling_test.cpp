// SPDX-License-Identifier: GPL-2.0-or-later
// When the window keeps multisampling: forced on or off, or chosen by the
// OpenGL driver's name.
#include <gtest/gtest.h>

#include "platform/sdl/multisampling.h"

namespace tb {
namespace {

// Runs pairs of a choice and an OpenGL renderer name through keepsMultisampling. Under automatic
// the name alone decides: software renderers and an empty name give false, graphics cards give
// true. The AMD row also contains "LLVM 15.0.6", so that word by itself must not count as a
// software renderer. The on and off rows use names for which automatic gives the opposite result,
// which shows that the choice wins.
TEST(Multisampling, AutomaticKeepsItOnGraphicsCardsOnlyAndTheChoiceOverridesIt) {
    const struct {
        Multisampling choice;
        const char* glRenderer;
        bool kept;
    } cases[] = {
        {Multisampling::automatic, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {Multisampling::automatic, "softpipe", false},
        {Multisampling::automatic, "Mesa X11 swrast", false},
        {Multisampling::automatic, "Software Rasterizer", false},
        {Multisampling::automatic, "GDI Generic", false},
        {Multisampling::automatic, "Google SwiftShader", false},
        {Multisampling::automatic, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {Multisampling::automatic, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true},
        {Multisampling::automatic, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
        {Multisampling::automatic, "", false},  // not an OpenGL renderer
        {Multisampling::on, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {Multisampling::off, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepsMultisampling(c.choice, c.glRenderer), c.kept) << c.glRenderer;
}

}  // namespace
}  // namespace tb
