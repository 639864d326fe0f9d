// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/textures.h"

#include <algorithm>
#include <cstring>


#include "platform/render/picture_limits.h"
#include "platform/render/png_rows.h"
#include "platform/render/sdl_image_source.h"

namespace tb {

// The surface is only read and stays the caller's to free. When SDL cannot make the texture, the
// result comes back with its texture null and nothing else filled in.
CachedTexture textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    CachedTexture out;
    out.texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!out.texture) return out;
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    out.width = surface->w;
    out.height = surface->h;
    out.visible = {0, 0, surface->w, surface->h};
    return out;
}

// Finds the box of pixels with any alpha and how many whole rows from the top are fully opaque, in
// one pass. A pixel of alpha 128 ends the opaque run but still counts as visible. The pixels must
// be four bytes each with alpha last; a picture without width or height is not opaque.
AlphaCoverage scanAlpha(const uint8_t* rgba, int width, int height, int pitch) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    bool opaque = width > 0 && height > 0;
    int opaqueTopRows = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
        int first = -1, last = -1;
        // Counts the current row as opaque until a pixel in it says otherwise. If the first such
        // pixel is in row 2, the count goes to 3 here and back to 2 below, and then stays there.
        if (opaque) opaqueTopRows = y + 1;
        for (int x = 0; x < width; ++x) {
            const uint8_t a = row[static_cast<size_t>(x) * 4 + 3];
            if (a != 255 && opaque) {
                opaque = false;
                opaqueTopRows = y;
            }
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        // A row with nothing visible must not touch the box: its first and last are still -1 and
        // would pull the left edge out of the picture.
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    AlphaCoverage out;
    out.opaque = opaque;
    out.opaqueTopRows = opaqueTopRows;
    if (x1 >= 0) out.visible = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return out;
}

namespace {

// The visible box grown by one texel on each side, within the picture.
SDL_Rect withMargin(const SDL_Rect& box, int width, int height) {
    // Linear filtering at the edge of the box reads the texel beside it, so that texel is held too
    // where the picture has one. A box {0, 5, 10, 10} in a 64 by 12 picture becomes {0, 4, 11, 8}:
    // nothing is added on the left, and the bottom is cut at 12.
    const int x0 = std::max(0, box.x - 1), y0 = std::max(0, box.y - 1);
    const int x1 = std::min(width, box.x + box.w + 1), y1 = std::min(height, box.y + box.h + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

namespace {

DecodedPicture decodeSurface(SDL_Surface* loaded, PictureUpload upload);

}  // namespace

DecodedPicture decodePicture(const std::string& file, PictureUpload upload) {
    std::string bytes, why;
    if (readPictureFile(file, bytes, why)) return decodePicture(file, bytes, upload);
    DecodedPicture out;
    out.error = "Cannot read picture " + file + ": " + why;
    return out;
}

// Bytes that are refused reach neither decoder. The truecolour PNG reader goes first, and whatever
// it does not take is tried with SDL_image, whose reason is the one reported. Each surface is
// released into decodeSurface, which takes over its freeing.
DecodedPicture decodePicture(const std::string& file, const std::string& bytes, PictureUpload upload) {
    DecodedPicture out;
    std::string why = pictureRefusal(bytes);
    if (why.empty()) {
        bool opaque = false;
        if (SurfacePtr read = readTruecolourPng(bytes, opaque)) return decodeSurface(read.release(), upload);
        if (SurfacePtr loaded = loadViaSdlImage(bytes, why)) return decodeSurface(loaded.release(), upload);
    }
    out.error = "Cannot read picture " + file + ": " + why;
    return out;
}

namespace {

// Whether every pixel of an RGBA32 surface is the same, transparent or not.
bool isUniform(const SDL_Surface& s) {
    // Each pixel is compared with the first one, all four bytes together, so pixels that differ
    // only in alpha count as different. The first difference ends the scan.
    const auto* base = static_cast<const uint8_t*>(s.pixels);
    for (int y = 0; y < s.h; ++y) {
        const uint8_t* row = base + static_cast<size_t>(y) * s.pitch;
        for (int x = 0; x < s.w; ++x)
            if (std::memcmp(row + static_cast<size_t>(x) * 4, base, 4) != 0) return false;
    }
    return true;
}

// Takes ownership of `loaded`: it is either adopted as the RGBA32 surface or freed once converted.
// The result keeps the full picture's size in width and height, while `held` may carry only the
// part described by `box`.
DecodedPicture decodeSurface(SDL_Surface* loaded, PictureUpload upload) {
    DecodedPicture out;
    // Asked before the conversion, since afterwards the format always has alpha and `loaded` may
    // be gone. A palette counts because its entries can be transparent.
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || loaded->format->palette;
    // Already in the texture's format, the picture is not copied again.
    SurfacePtr rgba;
    // A surface with a colour key is converted even when its format fits, because the conversion
    // is what turns the keyed colour into transparent pixels.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(loaded)) {
        rgba.reset(loaded);
    } else {
        rgba.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
    }
    if (!rgba) return out;
    // Done before the cut below, while the transparent pixels kept as margin still have all their
    // neighbours. It changes colours only, so the alpha scan finds the same box either way.
    if (hasAlpha) bleedIntoTransparent(rgba.get());
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba.get());
    const AlphaCoverage coverage = scanAlpha(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    const SDL_Rect held = upload == PictureUpload::whole ? SDL_Rect{0, 0, rgba->w, rgba->h}
                                                         : withMargin(coverage.visible, rgba->w, rgba->h);
    out.width = rgba->w;
    out.height = rgba->h;
    out.box = held;
    out.holdsVisibleOnly = upload == PictureUpload::visibleBox;
    out.opaque = coverage.opaque;
    out.opaqueTopRows = coverage.opaqueTopRows;
    // `box` keeps its full size although a single pixel is held, so code that maps texels to the
    // picture must go by `box` and not by the texture's size. A 512 by 512 picture of one colour
    // then needs 4 bytes of texture instead of 1 MiB.
    if (upload == PictureUpload::visibleBox && held.w > 1 && held.h > 1 && isUniform(*rgba)) {
        // Stretched over the whole box, one texel filters to the colour every
        // texel of the full picture would.
        out.held.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
        if (out.held) std::memcpy(out.held->pixels, rgba->pixels, 4);
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba.get());
    } else if (held.w == rgba->w && held.h == rgba->h) {
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba.get());
        out.held = std::move(rgba);
    } else if (held.w > 0 && held.h > 0) {
        // The held part moved to the start of the decoded pixels, row after
        // row: no second copy of a large picture is made beside the first.
        auto* base = static_cast<uint8_t*>(rgba->pixels);
        // Rows become tightly packed. Going from the top down, a row's new place ends at or before
        // the old place of the next row, so no row is overwritten before it has moved; its own two
        // places may overlap, hence memmove. For a box {9, 19, 32, 42} in a picture 100 wide with
        // a pitch of 400, row 0 moves from byte 7636 to byte 0, and row 1 to byte 128.
        const size_t rowBytes = static_cast<size_t>(held.w) * 4;
        for (int y = 0; y < held.h; ++y)
            std::memmove(base + static_cast<size_t>(y) * rowBytes,
                         base + static_cast<size_t>(held.y + y) * rgba->pitch + static_cast<size_t>(held.x) * 4, rowBytes);
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba.get());
        out.held.reset(SDL_CreateRGBSurfaceWithFormatFrom(base, held.w, held.h, 32, static_cast<int>(rowBytes),
                                                          SDL_PIXELFORMAT_RGBA32));
        // The surface just made only points into these pixels and does not own them, so the
        // decoded surface has to live as long as `held` is used.
        if (out.held) out.storage = std::move(rgba);
    }
    return out;
}

}  // namespace

// Makes the texture at the size of the held pixels, which can be smaller than the picture. Its
// content is undefined until uploadRows has covered every row. If SDL fails, the sizes are still
// filled in and only the texture is null.
CachedTexture blankTextureFor(SDL_Renderer* renderer, const DecodedPicture& picture) {
    if (!picture.error.empty()) return {};
    SDL_Texture* texture = nullptr;
    if (picture.held) {
        // The format SDL_CreateTextureFromSurface picks for an RGBA32 surface.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.held->w,
                                    picture.held->h);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
    }
    return textureOf(picture, texture);
}

// Describes the picture without looking at the texture, so the texture may be null or one shared
// by several pictures. `visible` is in the full picture's pixels, not the texture's.
CachedTexture textureOf(const DecodedPicture& picture, SDL_Texture* texture) {
    CachedTexture out;
    out.texture = texture;
    out.width = picture.width;
    out.height = picture.height;
    out.visible = picture.box;
    out.holdsVisibleOnly = picture.holdsVisibleOnly;
    out.opaque = picture.opaque;
    out.opaqueTopRows = picture.opaqueTopRows;
    return out;
}

// `first` counts rows of the held pixels, not of the full picture. Callers may ask past the end:
// with 100 rows held, 8 rows from row 96 become 4, and a start at row 100 uploads nothing.
void uploadRows(const CachedTexture& texture, const DecodedPicture& picture, int first, int count) {
    if (!texture.texture || !picture.held) return;
    const SDL_Surface& held = *picture.held;
    count = std::min(count, held.h - first);
    if (count <= 0) return;
    const SDL_Rect rows{0, first, held.w, count};
    SDL_UpdateTexture(texture.texture, &rows, static_cast<const uint8_t*>(held.pixels) + static_cast<size_t>(first) * held.pitch,
                      held.pitch);
}

CachedTexture uploadDecoded(SDL_Renderer* renderer, const DecodedPicture& picture) {
    CachedTexture out = blankTextureFor(renderer, picture);
    if (picture.held) uploadRows(out, picture, 0, picture.held->h);
    return out;
}

// Pixels are expected as packed RGBA rows without padding. An empty size or too few bytes gives a
// result without a texture, since the upload would otherwise read past the end of the vector.
CachedTexture textureFromPicture(SDL_Renderer* renderer, const Picture& picture) {
    CachedTexture out;
    const std::vector<uint8_t>& rgba = picture.pixels();
    if (picture.width <= 0 || picture.height <= 0 || rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4)
        return out;
    out.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width,
                                    picture.height);
    if (!out.texture) return out;
    SDL_UpdateTexture(out.texture, nullptr, rgba.data(), picture.width * 4);
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    out.width = picture.width;
    out.height = picture.height;
    out.visible = {0, 0, picture.width, picture.height};
    // Only the opaque flag is taken from the scan; the whole picture stays marked as visible,
    // because the texture holds all of it.
    out.opaque = scanAlpha(rgba.data(), picture.width, picture.height, picture.width * 4).opaque;
    return out;
}

namespace {

// Rows of grey coverage fed one at a time, in order, to tell whether they
// make one upright rectangle of 255 in a field of 0.
class FullRectangleFinder {
public:
    // The first row with coverage fixes the left and right edges, and each later one must match
    // them exactly until an empty row closes the rectangle. Rows 0000, 0110, 0110, 0000, with 1
    // for 255, give {1, 1, 2, 2}. Any grey between, a gap, a changed edge or coverage after the
    // close fails for good.
    void addRow(const uint8_t* grey, int width) {
        if (failed_) return;
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            const uint8_t g = grey[x];
            if (g != 0 && g != 255) return fail();
            if (g == 255) {
                if (last >= 0 && last != x - 1) return fail();  // a gap within the row
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) {
            if (y0_ >= 0) ended_ = true;
        } else if (y0_ < 0) {
            y0_ = y_, x0_ = first, x1_ = last;
        } else if (ended_ || first != x0_ || last != x1_) {
            return fail();
        } else {
            y1_ = y_;
        }
        // The row that opens the rectangle is also its last so far; without this a rectangle one
        // row high would have no bottom.
        if (first >= 0 && y1_ < y0_) y1_ = y_;
        ++y_;
    }
    // An empty rectangle stands both for coverage of another shape and for no coverage at all. The
    // answer holds only for the rows fed so far.
    SDL_Rect rectangle() const {
        if (failed_ || y0_ < 0) return {0, 0, 0, 0};
        return {x0_, y0_, x1_ - x0_ + 1, y1_ - y0_ + 1};
    }

private:
    void fail() { failed_ = true; }
    int y_ = 0, x0_ = -1, x1_ = -1, y0_ = -1, y1_ = -1;
    bool ended_ = false, failed_ = false;
};

// The grey coverage of `width` RGBA32 pixels.
void toCoverage(const uint8_t* rgba, int width, uint8_t* grey) {
    for (int x = 0; x < width; ++x, rgba += 4) {
        // Rec. 601 brightness, in whole numbers.
        const int brightness = (299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2] + 500) / 1000;
        // Brightness is scaled by alpha, both steps rounded to nearest. Opaque white gives exactly
        // 255 and anything fully transparent exactly 0, which the rectangle finder relies on.
        // Opaque red gives 76, and white at alpha 128 gives 128.
        grey[x] = static_cast<uint8_t>((brightness * rgba[3] + 127) / 255);
    }
}

// Rows [first, first + count) of a surface in RGBA32, converted as the
// whole surface would be (its palette and colour key count).
SurfacePtr rowsAsRgba(SDL_Surface* from, int first, int count) {
    // The view shares the pixels of `from`, which must stay locked and alive until the conversion
    // below has made its own copy.
    SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(static_cast<uint8_t*>(from->pixels) +
                                                           static_cast<size_t>(first) * from->pitch,
                                                       from->w, count, from->format->BitsPerPixel, from->pitch,
                                                       from->format->format));
    if (!view) return nullptr;
    // A new surface starts with a palette of its own, so without this the indices would be looked
    // up in the wrong colours.
    if (from->format->palette) SDL_SetSurfacePalette(view.get(), from->format->palette);
    Uint32 key = 0;
    if (SDL_GetColorKey(from, &key) == 0) SDL_SetColorKey(view.get(), SDL_TRUE, key);
    return SurfacePtr(SDL_ConvertSurfaceFormat(view.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Decoded rows turned into coverage one at a time: the picture is never
// held in colour.
class CoverageSink : public PngRowSink {
public:
    explicit CoverageSink(GreyCoverage& out) : out_(out) {}
    bool start(int width, int height, bool) override {
        out_.width = width;
        out_.height = height;
        out_.grey.assign(static_cast<size_t>(width) * height, 0);
        row_.resize(static_cast<size_t>(width) * 4);
        return true;
    }
    // Every row is decoded into the same buffer, so its coverage has to be taken in decoded()
    // before the next row arrives.
    uint8_t* row(int) override { return row_.data(); }
    void decoded(int y) override {
        toCoverage(row_.data(), out_.width, out_.grey.data() + static_cast<size_t>(y) * out_.width);
    }
    bool keepsRows() const override { return false; }

private:
    GreyCoverage& out_;
    std::vector<uint8_t> row_;
};

// Any other picture SDL_image reads, converted a strip of rows at a time.
bool coverageViaSdlImage(const std::string& file, const std::string& bytes, GreyCoverage& out, std::string& error) {
    std::string why;
    const SurfacePtr loaded = loadViaSdlImage(bytes, why);
    if (!loaded) {
        error = "Cannot read mask " + file + ": " + why;
        return false;
    }
    out.width = loaded->w;
    out.height = loaded->h;
    out.grey.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (SDL_MUSTLOCK(loaded)) SDL_LockSurface(loaded.get());
    // Only this many rows exist in RGBA32 at once, beside the loaded surface. A mask of 150 rows
    // is converted as 64, 64 and 22.
    constexpr int kStripRows = 64;
    bool ok = true;
    for (int first = 0; first < out.height && ok; first += kStripRows) {
        const int count = std::min(kStripRows, out.height - first);
        const SurfacePtr rows = rowsAsRgba(loaded.get(), first, count);
        ok = rows != nullptr;
        for (int y = 0; ok && y < count; ++y)
            toCoverage(static_cast<const uint8_t*>(rows->pixels) + static_cast<size_t>(y) * rows->pitch, out.width,
                       out.grey.data() + static_cast<size_t>(first + y) * out.width);
    }
    if (SDL_MUSTLOCK(loaded)) SDL_UnlockSurface(loaded.get());
    if (!ok) error = "Cannot read mask " + file + ": " + SDL_GetError();
    return ok;
}

CachedTexture blankGreyTexture(SDL_Renderer* renderer, int width, int height) {
    CachedTexture out;
    out.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!out.texture) return out;
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    out.width = width;
    out.height = height;
    out.visible = {0, 0, width, height};
    out.opaque = true;  // grey, opaque everywhere
    return out;
}

// The RGBA bytes one uploadStrip call aims to send to each texture. A mask 1024 wide takes 4096
// bytes a row and so goes up 64 rows at a time.
constexpr int kMaskStripBytes = 256 * 1024;

}  // namespace

// Reads and uploads in one call. When reading fails, the null coverage passes through the upload
// as an empty result, and `error` carries the reason; after a success `error` is replaced too.
MaskCoverage loadMaskCoverage(SDL_Renderer* renderer, const std::string& file, bool withInverse, std::string& error) {
    ReadCoverage read = readMaskCoverage(file);
    error = std::move(read.error);
    return MaskCoverageUpload(renderer, std::move(read.coverage), withInverse).finish();
}

ReadCoverage readMaskCoverage(const std::string& file) {
    std::string bytes, why;
    if (readPictureFile(file, bytes, why)) return readMaskCoverage(file, bytes);
    ReadCoverage out;
    out.error = "Cannot read mask " + file + ": " + why;
    return out;
}

// Null coverage in the result means failure, with the reason in `error`.
ReadCoverage readMaskCoverage(const std::string& file, const std::string& bytes) {
    ReadCoverage out;
    if (std::string why = pictureRefusal(bytes); !why.empty()) {
        out.error = "Cannot read mask " + file + ": " + why;
        return out;
    }
    out.coverage = std::make_unique<GreyCoverage>();
    CoverageSink sink(*out.coverage);
    // The sink writes into the coverage as rows arrive, so a read that stops partway can leave
    // some behind; it is emptied before SDL_image is tried.
    if (readTruecolourPng(bytes, sink)) return out;
    *out.coverage = {};
    if (!coverageViaSdlImage(file, bytes, *out.coverage, out.error)) out.coverage.reset();
    return out;
}

// Gives the file-local finder a name inside the class, so that it can be held through a pointer.
struct MaskCoverageUpload::Finder : FullRectangleFinder {};

// From here on a non-null `grey_` means that the upload is unfinished and that this object owns
// every texture it needs. If either texture cannot be made, both are given up and `grey_` is
// dropped, so later calls have nothing to do.
MaskCoverageUpload::MaskCoverageUpload(SDL_Renderer* renderer, GreyCoveragePtr grey, bool withInverse)
    : grey_(std::move(grey)), withInverse_(withInverse), finder_(std::make_unique<Finder>()) {
    if (!grey_) return;
    made_.coverage = blankGreyTexture(renderer, grey_->width, grey_->height);
    if (withInverse_ && made_.coverage.texture) made_.inverse = blankGreyTexture(renderer, grey_->width, grey_->height);
    if (!made_.coverage.texture || (withInverse_ && !made_.inverse.texture)) {
        for (CachedTexture* t : {&made_.coverage, &made_.inverse})
            if (t->texture) SDL_DestroyTexture(t->texture);
        made_ = {};
        grey_.reset();
    }
}

MaskCoverageUpload::~MaskCoverageUpload() {
    // Without `grey_` the textures were handed out by finish() or never made, and destroying them
    // here would take them from their new owner.
    if (!grey_) return;
    for (CachedTexture* t : {&made_.coverage, &made_.inverse})
        if (t->texture) SDL_DestroyTexture(t->texture);
}

// Uploads the next rows and returns true once none are left, also when there was nothing to
// upload. Calls can be spread over several frames, as `rows_` remembers where to go on.
bool MaskCoverageUpload::uploadStrip() {
    if (!grey_ || rows_ >= grey_->height) return true;
    const int w = grey_->width;
    // At least one row goes up each time, however wide the mask, or the upload would never end. At
    // a width of 2000, 8000 bytes a row give 32 rows.
    const int count = std::min(std::max(1, kMaskStripBytes / std::max(1, w * 4)), grey_->height - rows_);
    strip_.resize(static_cast<size_t>(w) * 4 * count);
    const uint8_t* grey = grey_->grey.data() + static_cast<size_t>(rows_) * w;
    // The finder needs each row once and in order, which holds because `rows_` only moves forward
    // by the rows fed here.
    for (int y = 0; y < count; ++y) finder_->addRow(grey + static_cast<size_t>(y) * w, w);
    auto expand = [&](bool inverse) {
        const size_t n = static_cast<size_t>(w) * count;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t g = inverse ? static_cast<uint8_t>(255 - grey[i]) : grey[i];
            uint8_t* p = &strip_[i * 4];
            p[0] = p[1] = p[2] = g;
            p[3] = 255;
        }
    };
    const SDL_Rect strip{0, rows_, w, count};
    // Both textures are filled from the same strip buffer, so the coverage must be uploaded before
    // the inverse is written over it.
    expand(false);
    SDL_UpdateTexture(made_.coverage.texture, &strip, strip_.data(), w * 4);
    if (withInverse_) {
        expand(true);
        SDL_UpdateTexture(made_.inverse.texture, &strip, strip_.data(), w * 4);
    }
    rows_ += count;
    return rows_ >= grey_->height;
}

// Uploads whatever is left, then hands the textures to the caller, who has to destroy them. A
// second call returns an empty result.
MaskCoverage MaskCoverageUpload::finish() {
    if (!grey_) return {};
    while (!uploadStrip()) {
    }
    // Known only now: a row further down could still have spoiled the rectangle.
    made_.rectangle = finder_->rectangle();
    grey_.reset();
    strip_ = {};
    MaskCoverage out = made_;
    made_ = {};
    return out;
}

SDL_Rect fullCoverageRectangle(const GreyCoverage& grey) {
    FullRectangleFinder finder;
    for (int y = 0; y < grey.height; ++y) finder.addRow(grey.grey.data() + static_cast<size_t>(y) * grey.width, grey.width);
    return finder.rectangle();
}

// Gives each transparent pixel the mean colour of its visible neighbours, up to eight, and leaves
// its alpha at 0. Linear filtering mixes in the colour of transparent texels too, and would
// otherwise draw a fringe around the edges. The surface must be RGBA32.
void bleedIntoTransparent(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    auto* base = static_cast<uint8_t*>(s->pixels);
    auto at = [&](int x, int y) { return base + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4; };
    // Only transparent pixels change and only visible ones are read, so one
    // pass in place sees no pixel it has already changed.
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = at(x, y);
            if (p[3] != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= s->w || ny >= s->h) continue;
                    const uint8_t* q = at(nx, ny);
                    if (q[3] == 0) continue;
                    r += q[0];
                    g += q[1];
                    b += q[2];
                    ++n;
                }
            }
            // With no visible neighbour there is no colour to take, and the mean would divide by
            // zero. Otherwise two neighbours with red 200 and 100 give 150.
            if (n == 0) continue;
            p[0] = static_cast<uint8_t>(r / n);
            p[1] = static_cast<uint8_t>(g / n);
            p[2] = static_cast<uint8_t>(b / n);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace tb
