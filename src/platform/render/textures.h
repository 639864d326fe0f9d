// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Turning pictures into SDL textures, and the idle-frame bookkeeping the
// renderer's texture caches share.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/picture.h"
#include "platform/render/picture_limits.h"

namespace tb {

// A texture and when it was last drawn; null when its source could not be made
// or shows nothing.
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels of the whole source
    // What the texture holds, in the source's pixels: all of it, or its
    // visible box with a transparent margin of one texel, so that linear
    // filtering at the box's edges reads what it read before.
    SDL_Rect visible{0, 0, 0, 0};
    bool holdsVisibleOnly = false;
    bool opaque = false;  // every pixel of the source is fully opaque
    // How many rows of the source from its top are opaque all across (a
    // backdrop's solid band above its shaped edge).
    int opaqueTopRows = 0;
    // Where in a texture shared with other pictures its texels lie; null
    // when the texture is its own. Holds its place while any copy lives.
    std::shared_ptr<const SDL_Rect> atlasPlace;
    uint64_t lastUsedFrame = 0;
    // When it was last passed over far outside the screen (pictures only).
    uint64_t lastFarFrame = 0;
};

// Frees a texture of its own, or gives up its place in a shared one.
inline void destroyTexture(CachedTexture& t) {
    if (t.texture && !t.atlasPlace) SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
    t.atlasPlace.reset();
}

// What the opacity of an RGBA32 image shows: the box around its pixels that
// are not fully transparent (empty when there are none), and whether all of
// them are fully opaque.
struct AlphaCoverage {
    SDL_Rect visible{0, 0, 0, 0};
    bool opaque = false;
    int opaqueTopRows = 0;  // how many rows from the top are opaque all across
};
AlphaCoverage scanAlpha(const uint8_t* rgba, int width, int height, int pitch);

// How much of a picture file its texture holds.
enum class PictureUpload {
    whole,       // all of it
    visibleBox,  // its visible box only, and a picture of one colour as one texel
};

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// A picture file decoded into the pixels its texture will hold. Decoding
// touches no renderer, so it may run on any thread; the upload may not.
struct DecodedPicture {
    SurfacePtr held;  // RGBA32, the part of the picture the texture holds; null when none
    SurfacePtr storage;  // the decoded picture whose pixels `held` lies in, when it is a view of them
    int width = 0, height = 0;  // pixels of the whole picture
    SDL_Rect box{0, 0, 0, 0};   // where `held` lies in the picture
    bool holdsVisibleOnly = false;
    bool opaque = false;
    int opaqueTopRows = 0;  // of the whole picture
    std::string error;  // why the file could not be read, for the game thread to report
};
// Reads a picture file, bleeds colour into its transparent pixels and finds
// its visible box. A file or header beyond picture_limits.h is refused
// before anything is decoded, with the reason in `error`.
DecodedPicture decodePicture(const std::string& file, PictureUpload upload);
// The same from the file's bytes, read earlier; `file` names it in errors.
DecodedPicture decodePicture(const std::string& file, const std::string& bytes, PictureUpload upload);
// Uploads a decoded picture as a blended, linearly filtered texture; none
// for a file that did not decode (its error is the caller's to report).
CachedTexture uploadDecoded(SDL_Renderer* renderer, const DecodedPicture& picture);
// The texture of a decoded picture with none of its pixels yet, and its
// rows [first, first + count) put in, so a large upload can be spread.
CachedTexture blankTextureFor(SDL_Renderer* renderer, const DecodedPicture& picture);
// A decoded picture's description around a texture that holds its pixels.
CachedTexture textureOf(const DecodedPicture& picture, SDL_Texture* texture);
void uploadRows(const CachedTexture& texture, const DecodedPicture& picture, int first, int count);
// Uploads a surface as a blended, linearly filtered texture.
CachedTexture textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
// Uploads an RGBA picture, noting whether it is opaque.
CachedTexture textureFromPicture(SDL_Renderer* renderer, const Picture& picture);

// A mask picture's coverage (brightness times opacity) as an opaque grey
// texture, its inverse (255 - grey) where asked, and the one upright
// rectangle of full coverage (255) if every other pixel is 0 (else empty).
struct MaskCoverage {
    CachedTexture coverage, inverse;
    SDL_Rect rectangle{0, 0, 0, 0};
};
// A mask picture's coverage, one grey byte a pixel, in rows of `width`.
struct GreyCoverage {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
};
using GreyCoveragePtr = std::unique_ptr<GreyCoverage>;
// Reads a mask picture into its textures. No textures when it cannot be
// read, and `error` says why.
MaskCoverage loadMaskCoverage(SDL_Renderer* renderer, const std::string& file, bool withInverse, std::string& error);
// The same read into its grey coverage, on any thread: no renderer is
// touched. No coverage when it cannot be read, and `error` says why.
struct ReadCoverage {
    GreyCoveragePtr coverage;
    std::string error;
};
ReadCoverage readMaskCoverage(const std::string& file);
// The same from the file's bytes, read earlier.
ReadCoverage readMaskCoverage(const std::string& file, const std::string& bytes);
// A grey coverage going up into its textures a strip of rows at a time, so
// that no one drawing takes all of a wide mask's upload.
class MaskCoverageUpload {
public:
    // Takes the coverage (null when it could not be read: no textures).
    MaskCoverageUpload(SDL_Renderer* renderer, GreyCoveragePtr grey, bool withInverse);
    ~MaskCoverageUpload();
    MaskCoverageUpload(const MaskCoverageUpload&) = delete;
    MaskCoverageUpload& operator=(const MaskCoverageUpload&) = delete;
    // Puts the next strip in; true once every row is in.
    bool uploadStrip();
    // The textures, with the rows left put in first; the coverage goes.
    MaskCoverage finish();

private:
    GreyCoveragePtr grey_;
    bool withInverse_;
    MaskCoverage made_;
    int rows_ = 0;
    std::vector<uint8_t> strip_;  // RGBA32 rows on their way up
    struct Finder;
    std::unique_ptr<Finder> finder_;
};
// The one full rectangle of a grey coverage, as above.
SDL_Rect fullCoverageRectangle(const GreyCoverage& grey);

// Gives fully transparent pixels the average colour of their visible
// neighbours, so linear filtering does not pull a dark fringe into edges.
void bleedIntoTransparent(SDL_Surface* rgba32);

// Frees the textures of a map that were not drawn for `maxIdleFrames`.
template <typename Map>
void evictIdle(Map& cache, uint64_t frame, uint64_t maxIdleFrames) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastUsedFrame > maxIdleFrames) {
            destroyTexture(it->second);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

template <typename Map>
void destroyAll(Map& cache) {
    for (auto& [key, entry] : cache) destroyTexture(entry);
    cache.clear();
}

}  // namespace tb
