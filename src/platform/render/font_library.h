// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Opens fonts through SDL_ttf by the game's font names and measures texts.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <SDL_ttf.h>

#include "platform/diagnostics.h"
#include "platform/display.h"
#include "platform/fonts.h"

namespace tb {

class FontLibrary {
public:
    FontLibrary(const FontRegistry& registry, const Diagnostics& diagnostics);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font for a name at a pixel size, or null when no file opens
    // (reported once per name).
    TTF_Font* font(const std::string& name, int pixelSize);
    // Size of a text in content units, as a TextStyle draws it at scale 1.
    // A wrapped text is as wide as its wrap width; lines break at "\n".
    // Sizes measured are kept: a text measured again costs a look-up.
    Vec2 measure(const TextStyle& style, const std::string& text);

private:
    Vec2 measureNow(const TextStyle& style, const std::string& text);
    void followRegistry();
    void closeAll();
    const FontRegistry& registry_;
    ModuleDiagnostics log_;
    bool ttfReady_ = false;
    uint64_t registryVersion_ = 0;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;  // null: the file did not open
    std::set<std::string> reported_;
    // Font, size, wrap width and alignment (what a text's size depends on), and the text.
    using MeasureKey = std::tuple<std::string, double, double, TextAlign, std::string>;
    std::map<MeasureKey, Vec2> measured_;
};

// SDL_ttf's wrapped-text alignment for a text alignment.
int ttfWrappedAlign(TextAlign align);

// Makes text objects measure themselves with these fonts.
void installTextMeasurer(FontLibrary& fonts);

}  // namespace tb
