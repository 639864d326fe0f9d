#pragma once
// Opens fonts through SDL_ttf by the game's font names and measures texts.
#include <map>
#include <string>
#include <utility>

#include <SDL_ttf.h>

#include "platform/display.h"
#include "platform/fonts.h"

namespace tb {

class FontLibrary {
public:
    explicit FontLibrary(const FontRegistry& registry);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font for a name at a pixel size, or null when no file opens
    // (reported once per name).
    TTF_Font* font(const std::string& name, int pixelSize);
    // Size of a text in content units, as a TextStyle draws it at scale 1.
    Vec2 measure(const TextStyle& style, const std::string& text);

private:
    const FontRegistry& registry_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

// Makes text objects measure themselves with these fonts.
void installTextMeasurer(FontLibrary& fonts);

}  // namespace tb
