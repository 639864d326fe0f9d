// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The display tree flattened into the textured and filled quads it draws,
// bottom first, in window pixels: what a program written straight on SDL or
// SFML would hand its renderer for the same frame.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/display.h"
#include "platform/images.h"
#include "platform/render/font_library.h"
#include "platform/screen.h"

namespace tb::bench {

// Where a quad's pixels come from: a picture file, a rendered text or a
// snapshot picture. Kept for the whole run, so each drawer uploads it once.
struct QuadSource {
    std::string file;                  // a picture file, or
    SDL_Surface* text = nullptr;       // a rendered text (RGBA32, white), or
    std::shared_ptr<Picture> picture;  // a snapshot
};

struct Quad {
    int source = -1;           // index into QuadList::sources; -1: a filled quad
    float centreX = 0, centreY = 0, width = 0, height = 0;
    double angle = 0;          // degrees clockwise
    bool flipVertical = false; // turned over, then turned by the angle
    SDL_Color color{255, 255, 255, 255};
    int clip = -1;             // index into QuadList::clips; -1: the whole shown area
};

// What the flattening met: quads, and what it could not give exactly.
struct FlattenCounts {
    int quads = 0, texts = 0, offScreen = 0;
    int shapes = 0;        // rounded rectangles and circles: left out
    int sheared = 0;       // drawn upright
    int pictureMasks = 0;  // and turned windows: clipped to their box
};

class QuadList {
public:
    QuadList(ImageFiles& images, FontLibrary& fonts) : images_(images), fonts_(fonts) {}
    ~QuadList();
    QuadList(const QuadList&) = delete;
    QuadList& operator=(const QuadList&) = delete;

    // Rebuilds the list from the stage as the game's renderer would draw it
    // with this layout.
    void flatten(const DisplayObject& stage, const ScreenLayout& layout);

    std::vector<Quad> quads;
    std::vector<SDL_Rect> clips;  // clips[0] is the shown area
    std::vector<QuadSource> sources;
    FlattenCounts counts;

private:
    void add(const DisplayObject& o, const Affine& parentToPixels, double parentAlpha, int clip);
    void addQuad(const Affine& m, const Bounds& r, SDL_Color color, int source, int clip);
    int fileSource(const std::string& packPath);
    int textSource(const DisplayObject& o, int& width, int& height);
    int pictureSource(const std::shared_ptr<Picture>& picture);

    ImageFiles& images_;
    FontLibrary& fonts_;
    double scale_ = 1;
    std::map<std::string, int> byFile_;
    std::map<std::string, int> byText_;
    std::map<const Picture*, int> byPicture_;
};

}  // namespace tb::bench
