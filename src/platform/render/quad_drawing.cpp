// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures, fills, rounded rectangles, circles and texts as quads and fans.
#include "platform/render/scene_renderer_impl.h"

namespace tb {

namespace {

// Whether the transform keeps right angles (no shear), so a quad can go
// through the renderer's rectangle copy, which every backend does fast.
bool keepsRightAngles(const Affine& m) {
    // (a, b) and (c, d) are where the transform takes the x and y axes, and their dot product is 0
    // when they stay perpendicular. The tolerance is relative to their lengths, so scale does not
    // matter. A shear with a = 1, b = 0, c = 0.5, d = 1 gives 0.5 and fails; an axis shrunk to
    // nothing fails too.
    const double dot = m.a * m.c + m.b * m.d;
    const double lengths = std::hypot(m.a, m.b) * std::hypot(m.c, m.d);
    return lengths > 0 && std::abs(dot) <= 1e-9 * lengths;
}

}  // namespace

SDL_Surface* SceneRenderer::Impl::directSurface() const {
    if (!software || !settings.compositeChangingPictures || SDL_GetRenderTarget(renderer)) return nullptr;
    // The compositor draws in the surface's own pixels: no viewport offset, no scaling.
    SDL_Rect viewport;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (viewport.x != 0 || viewport.y != 0 || scaleX != 1 || scaleY != 1) return nullptr;
    // A surface given in the settings goes before the window's own.
    if (settings.surface) return settings.surface;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SceneRenderer::Impl::composite(const std::string& packPath, const Affine& m, const Bounds& r, SDL_Color color,
                                    const CachedTexture& texture) {
    if (texture.holdsVisibleOnly || texture.width <= 0 || texture.height <= 0) return false;
    SDL_Surface* surface = directSurface();
    if (!surface || !SurfaceCompositor::supports(surface->format->format)) return false;
    // Nothing would show, so the picture counts as drawn and true is returned without touching the
    // surface.
    if (color.a == 0) return true;
    SDL_Rect clip{0, 0, surface->w, surface->h};
    if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &clip);
    // What SDL has queued lies under the picture.
    SDL_RenderFlush(renderer);
    // Applied from right to left: texels are scaled to the box, moved to its corner, then placed
    // by `m`. With a box 50 wide and a picture of 200 texels the scale is 0.25, so texel 100 lies
    // 25 right of xMin.
    const Affine texelToPixels = m * Affine::translate(r.xMin, r.yMin) *
                                 Affine::scale(r.width() / texture.width, r.height() / texture.height);
    return compositor.draw(surface, clip, images.fileFor(packPath), texelToPixels, color, frame);
}

void SceneRenderer::Impl::drawQuad(const Affine& m, const Bounds& whole, SDL_Color color,
                                   const CachedTexture* cached) {
    if (color.a == 0) return;
    // What is opaque and drawn at full opacity covers what lies under it.
    const bool atFullOpacity = settings.opaqueWithoutBlending && color.a == 255;
    if (!cached) {
        if (atFullOpacity) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        drawQuadGeometry(m, whole, color, nullptr);
        // Blending is the mode draw sets for the whole frame, and fillFan relies on it for its
        // translucent shapes, so it is put back at once.
        if (atFullOpacity) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Texture* texture = cached->texture;
    if (!texture || cached->visible.w <= 0 || cached->visible.h <= 0) return;
    // Full opacity is not enough for a picture: it must hold no transparent texel, and in software
    // the transform may not turn it.
    const bool covers = atFullOpacity && cached->opaque && (!software || onlyMovesAndScales(m));
    // The mode stays with the texture, so it is set for each draw; the last one may have used
    // another opacity.
    SDL_SetTextureBlendMode(texture, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A texture cut down to its visible part must cover only that part of the box, or the picture
    // would be stretched.
    const Bounds r =
        cached->holdsVisibleOnly ? partOf(whole, cached->visible, cached->width, cached->height) : whole;
    drawQuadGeometry(m, r, color, texture, cached->atlasPlace.get());
}

void SceneRenderer::Impl::drawQuadGeometry(const Affine& m, const Bounds& r, SDL_Color color, SDL_Texture* texture,
                                           const SDL_Rect* source) {
    // Software pictures that do not stay upright can go as triangles by setting, even if their
    // right angles are kept.
    const bool asTriangles = texture && software && settings.turnWithTriangles && !keepsBoxesUpright(m);
    if (!asTriangles && keepsRightAngles(m)) {
        const double w = std::hypot(m.a, m.b) * r.width(), h = std::hypot(m.c, m.d) * r.height();
        // SDL turns a box about its middle when given no centre, so the box is built unturned
        // around the transformed centre, with its sides scaled by the lengths of the axes.
        const Vec2 centre = m.apply({(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2});
        const double angle = std::atan2(m.b, m.a) * 180 / M_PI;
        const SDL_FRect box{static_cast<float>(centre.x - w / 2), static_cast<float>(centre.y - h / 2),
                            static_cast<float>(w), static_cast<float>(h)};
        if (texture) {
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            // A mirrored transform turns the picture over: upside down, then turned by the angle.
            const SDL_RendererFlip flip = m.determinant() < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
            if (angle == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer, texture, source, &box);
            else SDL_RenderCopyExF(renderer, texture, source, &box, angle, nullptr, flip);
            return;
        }
        // SDL_RenderFillRectF cannot turn a box, so only multiples of 180 degrees pass, where a
        // plain fill looks the same. A quarter turn leaves a remainder of 90 and goes on to the
        // triangles.
        if (std::abs(std::remainder(angle, 180.0)) < 1e-9) {
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer, &box);
            return;
        }
    }
    auto corner = [&](double x, double y, float u, float v) {
        const Vec2 p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, color, {u, v}};
    };
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (source) {
        int w = 1, h = 1;
        // The size of the whole texture, which an atlas place is a part of. A place at x = 64, 32
        // wide, in a texture 256 wide gives u from 0.25 to 0.375.
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        u0 = static_cast<float>(source->x) / w, u1 = static_cast<float>(source->x + source->w) / w;
        v0 = static_cast<float>(source->y) / h, v1 = static_cast<float>(source->y + source->h) / h;
    }
    const SDL_Vertex quad[4] = {corner(r.xMin, r.yMin, u0, v0), corner(r.xMax, r.yMin, u1, v0),
                                corner(r.xMax, r.yMax, u1, v1), corner(r.xMin, r.yMax, u0, v1)};
    // Two triangles sharing the diagonal from the first corner to the third.
    static const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, quad, 4, kQuadIndices, 6);
}

void SceneRenderer::Impl::fillFan(SDL_Color color) {
    // Expects the centre in vertices[0] and the outline after it in order, without the first point
    // repeated at the end.
    const int outline = static_cast<int>(vertices.size()) - 1;
    indices.clear();
    for (int i = 1; i <= outline; ++i) {
        indices.push_back(0);
        indices.push_back(i);
        // The last triangle closes the shape: with four outline points they are 0 1 2, 0 2 3, 0 3
        // 4 and 0 4 1.
        indices.push_back(i == outline ? 1 : i + 1);
    }
    for (SDL_Vertex& v : vertices) v.color = color;
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SceneRenderer::Impl::drawRoundedRect(const Affine& m, const Bounds& r, double radius, SDL_Color color) {
    // No corner may take more than half a side: a box of 100 x 20 with radius 15 gets 10, which
    // makes its short ends half circles.
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) return drawQuad(m, r, color, nullptr);
    if (color.a == 0) return;
    // The root of the determinant is the average scale, so the segment count follows the size on
    // screen: a transform doubling both axes has determinant 4 and doubles the radius.
    const double pixelRadius = radius * std::sqrt(std::abs(m.determinant()));
    const int perCorner = segmentsFor(pixelRadius * M_PI / 2, 2, 64);
    auto vertex = [&](double x, double y) {
        const Vec2 p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, color, {0, 0}};
    };
    // Corner centres clockwise from the top right, each arc starting where the last ended.
    const Vec2 centres[4] = {{r.xMax - radius, r.yMin + radius},
                             {r.xMax - radius, r.yMax - radius},
                             {r.xMin + radius, r.yMax - radius},
                             {r.xMin + radius, r.yMin + radius}};
    // `vertices` is a buffer shared with drawCircle, so what the last shape left is dropped first.
    vertices.clear();
    vertices.push_back(vertex((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2));
    for (int c = 0; c < 4; ++c) {
        // With y pointing down, -90 degrees is the top of the arc; the first corner runs from
        // there to the right side at 0.
        const double start = -M_PI / 2 + c * M_PI / 2;
        // Both ends of each arc are included, so the straight sides come from joining one arc's
        // last point to the next one's first.
        for (int i = 0; i <= perCorner; ++i) {
            const double a = start + (M_PI / 2) * i / perCorner;
            vertices.push_back(vertex(centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)));
        }
    }
    fillFan(color);
}

void SceneRenderer::Impl::drawCircle(const Affine& m, const Bounds& r, SDL_Color color) {
    if (color.a == 0) return;
    // Only the width counts: the circle touches the left and top edges of the box, whatever its
    // height.
    const double radius = r.width() / 2;
    if (radius <= 0) return;
    const Vec2 centre{r.xMin + radius, r.yMin + radius};
    const double pixelRadius = radius * std::sqrt(std::abs(m.determinant()));
    const int segments = segmentsFor(2 * M_PI * pixelRadius, 16, 256);
    vertices.clear();
    auto vertex = [&](double x, double y) {
        const Vec2 p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, color, {0, 0}};
    };
    vertices.push_back(vertex(centre.x, centre.y));
    // Stops one short of the full turn, because fillFan joins the last point to the first.
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * M_PI * i / segments;
        vertices.push_back(vertex(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)));
    }
    fillFan(color);
}

// Texts are rendered at the pixel size they appear at and drawn into the box
// the text object reports; a wrapped text keeps its rendered proportions and
// stands inside its box by its alignment.
void SceneRenderer::Impl::drawText(const DisplayObject& o, const Affine& m, double alpha) {
    const std::string& text = o.text();
    if (text.empty()) return;
    const TextStyle& style = o.textStyle();
    const SDL_Color color = tone(shade(style.color, o.tint, alpha));
    if (color.a == 0) return;
    // `scale` is the layout's content scale: a size of 20 at 1.5 is rendered at 30 pixels. Tiny
    // texts are held at 1 pixel instead of rounding to 0.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * scale)));
    const int wrapPixels = style.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(style.wrapWidth * scale))) : 0;
    // Holds what shapes the rendered text. Colour is left out because the glyphs are rendered
    // white and coloured when drawn, so a fading or tinted text keeps its texture.
    const TextKeyView key{text, style.font, pixelSize, wrapPixels, static_cast<int>(style.align)};
    auto it = textTextures.find(key);
    if (it == textTextures.end()) {
        TTF_Font* font = fonts.font(style.font, pixelSize);
        if (!font) return;
        // The alignment is a state of the font, which texts of other alignments may share, so it
        // is set before each rendering.
        TTF_SetFontWrappedAlign(font, ttfWrappedAlign(style.align));
        CachedTexture rendered;
        if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, wrapPixels)) {
            rendered = textureFromSurface(renderer, s);
            SDL_FreeSurface(s);
        }
        // Stored even when rendering failed, so the attempt is not repeated each frame; the test
        // below skips such an entry. A missing font returns earlier and is asked for again.
        it = textTextures.emplace(TextKey{text, style.font, key.pixelSize, key.wrapPixels, key.align}, rendered).first;
    }
    CachedTexture& t = it->second;
    // Marks the entry as in use for evictIdle, which draw runs over textTextures from time to
    // time.
    t.lastUsedFrame = frame;
    if (!t.texture || t.height <= 0) return;
    Bounds box = o.localRect();
    if (style.wrapWidth > 0) {
        // The box height sets the scale. For a box of 300 x 40 and a texture of 400 x 80 the text
        // is drawn 200 wide, leaving 100 spare: centred text starts 50 in, right-aligned text 100
        // in. The minimum keeps it from growing wider than its box.
        const double drawnWidth = std::min(box.width(), t.width * box.height() / t.height);
        const double spare = box.width() - drawnWidth;
        if (style.align == TextAlign::center) box.xMin += spare / 2;
        else if (style.align == TextAlign::right) box.xMin += spare;
        box.xMax = box.xMin + drawnWidth;
    }
    drawQuad(m, box, color, &t);
}

}  // namespace tb
