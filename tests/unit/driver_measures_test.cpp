// SPDX-License-Identifier: GPL-2.0-or-later
// The measures chosen from the OpenGL driver's name, and what multisampling
// as the window got it changes in them.
#include <gtest/gtest.h>

#include "platform/sdl/driver_measures.h"

namespace tb {
namespace {

TEST(DriverMeasures, SoftwareDriversFillOnTheProcessorGraphicsCardsMultisample) {
    using Driver = DriverMeasures::Driver;
    const struct {
        const char* glRenderer;
        Driver driver;
        bool multisample, cache, flush, noVsync;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Driver::softwareGl, false, true, true, true},
        {"softpipe", Driver::softwareGl, false, true, true, true},
        {"Mesa X11 swrast", Driver::softwareGl, false, true, true, true},
        {"Software Rasterizer", Driver::softwareGl, false, true, true, true},
        {"GDI Generic", Driver::softwareGl, false, true, true, true},
        {"Google SwiftShader", Driver::softwareGl, false, true, true, true},
        // What a browser names under WebGL (WEBGL_debug_renderer_info).
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         Driver::softwareGl, false, true, true, true},
        {"ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)", Driver::graphicsCard, true, false,
         false, false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Driver::graphicsCard, true, false, false, false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", Driver::graphicsCard, true, false,
         false, false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", Driver::graphicsCard, true, false, false, false},
        {"", Driver::other, false, true, false, false},  // not an OpenGL renderer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glRenderer);
        const DriverMeasures m = measuresFor(c.glRenderer);
        EXPECT_EQ(m.driver, c.driver);
        EXPECT_EQ(m.multisample, c.multisample);
        EXPECT_EQ(m.cacheLowerLayers, c.cache);
        EXPECT_EQ(m.flushBeforeChangingPictures, c.flush);
        EXPECT_EQ(m.presentWithoutVsync, c.noVsync);
    }
}

// Drawing into a texture is not multisampled: a window that got
// multisampling does without the cache, one refused it keeps the cache.
TEST(DriverMeasures, TheCacheGoesWithMultisamplingAsTheWindowGotIt) {
    const DriverMeasures forcedOn = measuresFor("llvmpipe (LLVM 15.0.6, 256 bits)").withMultisampling(true);
    EXPECT_TRUE(forcedOn.multisample);
    EXPECT_FALSE(forcedOn.cacheLowerLayers);
    EXPECT_TRUE(forcedOn.flushBeforeChangingPictures);
    const DriverMeasures refused = measuresFor("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2").withMultisampling(false);
    EXPECT_FALSE(refused.multisample);
    EXPECT_TRUE(refused.cacheLowerLayers);
    RenderSettings settings;
    refused.applyTo(settings);
    EXPECT_TRUE(settings.cacheLowerLayers);
    EXPECT_FALSE(settings.flushBeforeChangingPictures);
}

}  // namespace
}  // namespace tb
