// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/window/quad_list.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

namespace tb::bench {

namespace {

// Turns a display tree into a flat list of quads in pixels, in drawing order, for drawing without
// the game's renderer. flatten starts the list afresh and add walks the tree, passing matrix,
// opacity and clip index down from parent to child; what can be drawn goes through addQuad with
// the index of its source. Sources outlast a flatten, so a file, text or picture met again keeps
// its index. Features a plain quad can't carry are counted.
Uint8 channel255(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Opacity 1 with a tint of 0.5 under a parent alpha of 0.5 gives 0.25 * 255 = 63.75, rounded to
// 64.
SDL_Color shade(const Color& c, const Color& tint, double alpha) {
    return {channel255(c.r * tint.r), channel255(c.g * tint.g), channel255(c.b * tint.b),
            channel255(c.a * tint.a * alpha)};
}

// The two columns are the images of the x and y axes; their dot product is 0 when they are still
// square to each other. The tolerance grows with their lengths, and a matrix that flattens an axis
// to nothing fails.
bool keepsRightAngles(const Affine& m) {
    const double dot = m.a * m.c + m.b * m.d;
    const double lengths = std::hypot(m.a, m.b) * std::hypot(m.c, m.d);
    return lengths > 0 && std::abs(dot) <= 1e-9 * lengths;
}

// True for scaling and mirroring, and for quarter turns, where the axes swap places; any other
// angle would need a tilted clip.
bool keepsBoxesUpright(const Affine& m) {
    const double eps = 1e-9 * (std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d));
    return (std::abs(m.b) <= eps && std::abs(m.c) <= eps) || (std::abs(m.a) <= eps && std::abs(m.d) <= eps);
}

SDL_Rect pixelBox(const Affine& m, const Bounds& r) {
    const Bounds b = transformedBounds(m, r.xMin, r.yMin, r.xMax, r.yMax);
    // Rounds outwards to whole pixels, with a little slack for rounding errors: an edge at
    // 100.0000001 ends at 100 and not at 101.
    const int x0 = static_cast<int>(std::floor(b.xMin + 1e-6)), y0 = static_cast<int>(std::floor(b.yMin + 1e-6));
    const int x1 = static_cast<int>(std::ceil(b.xMax - 1e-6)), y1 = static_cast<int>(std::ceil(b.yMax - 1e-6));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

// Only text sources carry a surface made here; the others have null.
QuadList::~QuadList() {
    for (QuadSource& s : sources)
        if (s.text) SDL_FreeSurface(s.text);
}

void QuadList::flatten(const DisplayObject& stage, const ScreenLayout& layout) {
    quads.clear();
    clips.clear();
    counts = {};
    scale_ = layout.contentScale;
    const double left = layout.originX + layout.screenLeftX * layout.contentScale;
    const double top = layout.originY + layout.screenTopY * layout.contentScale;
    SDL_Rect shown{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                   static_cast<int>(std::lround(layout.visibleWidth * layout.contentScale)),
                   static_cast<int>(std::lround(layout.visibleHeight * layout.contentScale))};
    const SDL_Rect screen{0, 0, layout.pixelWidth, layout.pixelHeight};
    // Cuts off what lies outside the window: a left edge at -20 becomes 0 and the width shrinks to
    // match. This is clip 0, which the stage starts with.
    SDL_IntersectRect(&shown, &screen, &shown);
    clips.push_back(shown);
    const Affine contentToPixels{layout.contentScale, 0, 0, layout.contentScale, layout.originX, layout.originY};
    add(stage, contentToPixels, 1, 0);
    counts.quads = static_cast<int>(quads.size());
}

void QuadList::add(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha, int clip) {
    // Opacity multiplies down the tree, so nothing beneath could show either.
    if (!o.isVisible || o.alpha <= 0) return;
    const double alpha = parentAlpha * o.alpha;
    const Affine m = parentToPixels * o.localTransform();
    if (o.mask) {
        const Mask& mask = *o.mask;
        const Affine maskMatrix =
            m * Affine::translate(mask.x, mask.y) * Affine::rotate(mask.rotation) * Affine::scale(mask.xScale, mask.yScale);
        // A picture mask is drawn as a window of its box: the tray's is a
        // plain bar, and a program on SDL or SFML alone would clip to it.
        if (!mask.image.empty() || !keepsBoxesUpright(maskMatrix)) ++counts.pictureMasks;
        SDL_Rect box = pixelBox(maskMatrix, {-mask.width / 2, -mask.height / 2, mask.width / 2, mask.height / 2});
        // The mask's box is cut by the clip it lies in, so nested masks can only narrow. With
        // nothing left, the whole branch is dropped.
        if (!SDL_IntersectRect(&box, &clips[clip], &box)) return;
        // Added and not written over the old one, because quads already listed refer to clips by
        // index.
        clips.push_back(box);
        clip = static_cast<int>(clips.size()) - 1;
    }
    switch (o.type()) {
        case ObjectType::group:
            for (const Obj& child : o.children()) add(*child, m, alpha, clip);
            break;
        case ObjectType::image: {
            const int source = fileSource(o.imagePath);
            if (source >= 0) addQuad(m, o.localRect(), shade({}, o.tint, alpha), source, clip);
            break;
        }
        case ObjectType::rect:
            // Source -1 marks a plain filled quad.
            addQuad(m, o.localRect(), shade(o.fill, o.tint, alpha), -1, clip);
            break;
        case ObjectType::roundedRect:
        case ObjectType::circle:
            ++counts.shapes;
            break;
        case ObjectType::text: {
            int w = 0, h = 0;
            const int source = textSource(o, w, h);
            if (source < 0 || h <= 0) break;
            const TextStyle& style = o.textStyle();
            Bounds box = o.localRect();
            // A wrapped text's box spans the wrap width, but its surface may be narrower. A 200 by
            // 50 surface in a box 150 by 25 is drawn 100 wide; centring shifts its left edge by
            // half the spare 50, which is 25.
            if (style.wrapWidth > 0) {
                const double drawnWidth = std::min(box.width(), w * box.height() / h);
                const double spare = box.width() - drawnWidth;
                if (style.align == TextAlign::center) box.xMin += spare / 2;
                else if (style.align == TextAlign::right) box.xMin += spare;
                box.xMax = box.xMin + drawnWidth;
            }
            ++counts.texts;
            addQuad(m, box, shade(style.color, o.tint, alpha), source, clip);
            break;
        }
        case ObjectType::snapshot:
            if (o.picture) addQuad(m, o.localRect(), shade({}, o.tint, alpha), pictureSource(o.picture), clip);
            break;
    }
}

void QuadList::addQuad(const Affine& m, const Bounds& r, SDL_Color color, int source, int clip) {
    if (color.a == 0) return;
    if (!keepsRightAngles(m)) ++counts.sheared;
    const double w = std::hypot(m.a, m.b) * r.width(), h = std::hypot(m.c, m.d) * r.height();
    const Vec2 centre = m.apply({(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2});
    Quad q;
    q.source = source;
    q.centreX = static_cast<float>(centre.x);
    q.centreY = static_cast<float>(centre.y);
    q.width = static_cast<float>(w);
    q.height = static_cast<float>(h);
    // The angle is that of the x axis, and a negative determinant means mirrored. A left-right
    // mirror comes out as 180 degrees plus a vertical flip, which is the same picture.
    q.angle = std::atan2(m.b, m.a) * 180 / M_PI;
    q.flipVertical = m.determinant() < 0;
    q.color = color;
    q.clip = clip;
    const SDL_Rect box = pixelBox(m, r);
    // Counted but still listed, so the list also holds quads that show nothing.
    if (!SDL_HasIntersection(&box, &clips[clip])) ++counts.offScreen;
    quads.push_back(q);
}

int QuadList::fileSource(const std::string& packPath) {
    const std::string& file = images_.fileFor(packPath);
    if (file.empty()) return -1;
    // The index offered is the one the next source will get; it is right only because the source
    // is added at once when the entry is new.
    auto [it, added] = byFile_.emplace(file, static_cast<int>(sources.size()));
    if (added) sources.push_back({file, nullptr, nullptr});
    return it->second;
}

// Rendered once per text, font, size, wrap and alignment, as the game's
// renderer keeps them.
int QuadList::textSource(const DisplayObject& o, int& width, int& height) {
    const std::string& text = o.text();
    if (text.empty()) return -1;
    const TextStyle& style = o.textStyle();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * scale_)));
    const int wrapPixels = style.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(style.wrapWidth * scale_))) : 0;
    // The text comes last because it may itself contain line breaks, the separator used here.
    const std::string key = style.font + '\n' + std::to_string(pixelSize) + '\n' + std::to_string(wrapPixels) + '\n' +
                            std::to_string(static_cast<int>(style.align)) + '\n' + text;
    auto it = byText_.find(key);
    if (it == byText_.end()) {
        // A failure is remembered as -1, so the same text isn't tried again on later frames.
        int index = -1;
        if (TTF_Font* font = fonts_.font(style.font, pixelSize)) {
            TTF_SetFontWrappedAlign(font, ttfWrappedAlign(style.align));
            // Rendered in white, so that the quad's colour alone decides the shade and one surface
            // serves every colour.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, wrapPixels)) {
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(s);
                if (rgba) {
                    index = static_cast<int>(sources.size());
                    sources.push_back({"", rgba, nullptr});
                }
            }
        }
        it = byText_.emplace(key, index).first;
    }
    if (it->second < 0) return -1;
    width = sources[it->second].text->w;
    height = sources[it->second].text->h;
    return it->second;
}

int QuadList::pictureSource(const std::shared_ptr<Picture>& picture) {
    // Keyed by the object's address: an equal picture held in another object gets a source of its
    // own.
    auto [it, added] = byPicture_.emplace(picture.get(), static_cast<int>(sources.size()));
    if (added) sources.push_back({"", nullptr, picture});
    return it->second;
}

}  // namespace tb::bench
