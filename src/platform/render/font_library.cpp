// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/font_library.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// Texts are measured with the font at this many pixels per content unit and
// scaled back, so hinting at small sizes does not skew the measured size.
constexpr double kMeasureScale = 4;
// Sizes kept at most; past this all are dropped and measured again when asked.
constexpr size_t kMeasuredKept = 1024;

// Size of a text when no font opens: half an em per character, 1.2 em a line.
Vec2 estimateSize(const TextStyle& style, const std::string& text) {
    size_t longest = 0, lines = 1, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    const double w = style.wrapWidth > 0 ? style.wrapWidth : longest * style.size * 0.5;
    return {w, lines * style.size * 1.2};
}

}  // namespace

int ttfWrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

FontLibrary::FontLibrary(const FontRegistry& registry, const Diagnostics& diagnostics)
    : registry_(registry), log_(diagnostics, "fonts: ") {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log_.print(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    closeAll();
    if (ttfReady_) TTF_Quit();
}

void FontLibrary::closeAll() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    open_.clear();
    reported_.clear();
    measured_.clear();
}

// Fonts registered later may change which file a name stands for: the
// fonts open and the sizes they measured go.
void FontLibrary::followRegistry() {
    if (registryVersion_ == registry_.version()) return;
    closeAll();
    registryVersion_ = registry_.version();
}

TTF_Font* FontLibrary::font(const std::string& name, int pixelSize) {
    if (!ttfReady_) return nullptr;
    followRegistry();
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(name, pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    const std::string file = registry_.fileFor(name);
    TTF_Font* opened = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (!opened && reported_.insert(name).second)
        log_.print("Cannot open font \"" + name + "\"" + (file.empty() ? "" : " from " + file));
    open_.emplace(std::move(key), opened);
    return opened;
}

Vec2 FontLibrary::measure(const TextStyle& style, const std::string& text) {
    followRegistry();
    MeasureKey key{style.font, style.size, style.wrapWidth, style.align, text};
    if (const auto it = measured_.find(key); it != measured_.end()) return it->second;
    const Vec2 size = measureNow(style, text);
    if (measured_.size() >= kMeasuredKept) measured_.clear();
    measured_.emplace(std::move(key), size);
    return size;
}

Vec2 FontLibrary::measureNow(const TextStyle& style, const std::string& text) {
    TTF_Font* f = font(style.font, static_cast<int>(std::lround(style.size * kMeasureScale)));
    if (!f) return estimateSize(style, text);
    const double boxWidth = style.wrapWidth > 0 ? style.wrapWidth : 0;
    if (text.empty()) return {boxWidth, TTF_FontLineSkip(f) / kMeasureScale};
    const int wrapPixels = style.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(style.wrapWidth * kMeasureScale))) : 0;
    TTF_SetFontWrappedAlign(f, ttfWrappedAlign(style.align));
    // The solid renderer lays lines out exactly as the blended one that draws them.
    SDL_Surface* laidOut = TTF_RenderUTF8_Solid_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapPixels);
    if (!laidOut) return estimateSize(style, text);
    const Vec2 size{boxWidth > 0 ? boxWidth : laidOut->w / kMeasureScale, laidOut->h / kMeasureScale};
    SDL_FreeSurface(laidOut);
    return size;
}

void installTextMeasurer(FontLibrary& fonts) {
    setTextMeasurer([&fonts](const TextStyle& style, const std::string& text) { return fonts.measure(style, text); });
}

}  // namespace tb
