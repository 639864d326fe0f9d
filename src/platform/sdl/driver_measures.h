// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the window's drawing does to suit the driver that draws it, chosen
// once from the driver's name when the window opens.
#include <string_view>

#include "platform/render/scene_renderer.h"

namespace tb {

struct DriverMeasures {
    enum class Driver {
        other,         // a renderer that is not OpenGL (SDL's software one among them)
        softwareGl,    // an OpenGL driver filling pixels on the processor (llvmpipe)
        graphicsCard,  // any other OpenGL driver
    };
    Driver driver = Driver::other;
    // 4x multisampling: smooth edges of what is drawn as bare geometry. Next
    // to free on a graphics card; on the processor it doubles every pixel's cost.
    bool multisample = false;
    // The unchanged bottom of the frame kept in a texture (LayerCache).
    // Drawing into a texture is not multisampled, so a multisampled window
    // does without: its cached layers would lose their smoothed edges.
    bool cacheLowerLayers = true;
    // The frame's drawing below its particles handed to the driver ahead of
    // them, hundreds of them in two halves, for a driver that fills on
    // threads of its own while the rest is set up.
    bool flushBeforeChangingPictures = false;
    // Presents do not wait for the display: a software driver fills on the
    // game's own cores, and a frame a little late would wait a whole refresh
    // more; the loop's clock paces frames instead.
    bool presentWithoutVsync = false;
    // Only the areas of a frame that changed are drawn again: Mesa's
    // software drivers copy the back buffer to the window on a present and
    // keep it, so the rest of it still holds the last frame. A graphics
    // card's swap may hand back another buffer.
    bool redrawChangedAreas = false;
    // Those areas as the exact union of the changed items' boxes: where
    // every pixel is filled on the processor, a box round a cluster of them
    // (a swaying figure beside the sun) fills much that did not change.
    bool exactChangedAreas = false;

    // The same for a window whose drawing turned out multisampled or not.
    DriverMeasures withMultisampling(bool on) const;
    // Sets the renderer's settings these measures decide.
    void applyTo(RenderSettings& settings) const;
};

// The measures for an OpenGL driver of this GL_RENDERER name ("" for a
// renderer that is not OpenGL).
DriverMeasures measuresFor(std::string_view glRenderer);

// Whether an OpenGL driver of this GL_RENDERER name fills pixels on the
// processor (Mesa's llvmpipe, softpipe and swrast, and the like).
bool isSoftwareGlRenderer(std::string_view glRenderer);

}  // namespace tb
