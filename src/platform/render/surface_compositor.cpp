// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/surface_compositor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <pixman.h>

#include "platform/render/picture_footprint.h"
#include "platform/render/textures.h"

namespace tb {

namespace {

// The pixman format of a surface's pixels; 0 where there is none. Both are
// packed 32-bit words, so the names agree on either byte order.
pixman_format_code_t pixmanFormat(Uint32 format) {
    switch (format) {
        case SDL_PIXELFORMAT_ARGB8888: return PIXMAN_a8r8g8b8;
        case SDL_PIXELFORMAT_XRGB8888: return PIXMAN_x8r8g8b8;
        case SDL_PIXELFORMAT_ABGR8888: return PIXMAN_a8b8g8r8;
        case SDL_PIXELFORMAT_XBGR8888: return PIXMAN_x8b8g8r8;
        // supports() tests for this 0, so draw() turns such a surface down before destination()
        // would make an image with it.
        default: return static_cast<pixman_format_code_t>(0);
    }
}

// c * t * a / 255², rounded.
uint32_t premultiply(uint32_t c, uint32_t t, uint32_t a) { return (c * t * a + 65025 / 2) / 65025; }

// Rows of the surface taken together in one box of the clip.
constexpr int kBandRows = 4;

}  // namespace

// One decoded file under one tint, with its colours premultiplied. The pixman image points into
// `pixels` instead of holding a copy, so the vector must not be resized once the image exists. The
// destructor's body runs before the members go, so the image is released while its pixels still
// stand.
struct SurfaceCompositor::Source {
    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;
    int width = 0, height = 0;
    PictureFootprint footprint;
    uint64_t lastUsedFrame = 0;
    ~Source() {
        if (image) pixman_image_unref(image);
    }
};

SurfaceCompositor::SurfaceCompositor() = default;

SurfaceCompositor::~SurfaceCompositor() {
    sources_.clear();
    if (target_) pixman_image_unref(target_);
    // opacity() fills these on first use, so the slots of alphas not yet drawn are null.
    for (pixman_image_t* m : opacity_)
        if (m) pixman_image_unref(m);
}

bool SurfaceCompositor::supports(Uint32 format) { return pixmanFormat(format) != 0; }

SurfaceCompositor::Source* SurfaceCompositor::source(const std::string& file, SDL_Color tint, uint64_t frame) {
    // The key is the file name, a zero byte and three tint bytes: "a.png" gives 5 + 1 + 3 = 9
    // bytes. Alpha is left out because the mask applies it, so a picture that fades keeps using
    // one source.
    std::string key = file;
    key += '\0';
    key.append({static_cast<char>(tint.r), static_cast<char>(tint.g), static_cast<char>(tint.b)});
    auto it = sources_.find(key);
    if (it == sources_.end()) {
        // The file's pixels as its texture got them; a failure was reported when the texture was made.
        const DecodedPicture decoded = decodePicture(file, PictureUpload::whole);
        // Stored even when decoding fails: a source without an image makes later calls return null
        // at once instead of decoding the file again, until freeIdle() or forget() drops it.
        auto made = std::make_unique<Source>();
        if (const SDL_Surface* s = decoded.held.get()) {
            made->width = s->w;
            made->height = s->h;
            made->pixels.resize(static_cast<size_t>(s->w) * s->h);
            for (int y = 0; y < s->h; ++y) {
                // Rows are stepped by the pitch, as a surface may pad them; the output rows are
                // packed without gaps.
                const uint8_t* in = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
                uint32_t* out = made->pixels.data() + static_cast<size_t>(y) * s->w;
                for (int x = 0; x < s->w; ++x, in += 4) {
                    const uint32_t a = in[3];
                    // PIXMAN_OP_OVER expects colours already multiplied by alpha. With c = 200, t
                    // = 128 and a = 128 the product is 3276800, and adding 32512 and dividing by
                    // 65025 gives 50.
                    const uint32_t r = premultiply(in[0], tint.r, a), g = premultiply(in[1], tint.g, a),
                                   b = premultiply(in[2], tint.b, a);
                    out[x] = a << 24 | r << 16 | g << 8 | b;
                }
            }
            made->footprint =
                PictureFootprint::ofAlpha(static_cast<const uint8_t*>(s->pixels), s->pitch, s->w, s->h, 3);
            // Whatever the surface's order: pixman fetches this format
            // through its fast bilinear path, others pixel by pixel.
            made->image =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, s->w, s->h, made->pixels.data(), s->w * 4);
            if (made->image) {
                pixman_image_set_filter(made->image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
                // Samples past the edge count as transparent, so the picture's border blends out
                // softly and pixels beyond the footprint can be skipped.
                pixman_image_set_repeat(made->image, PIXMAN_REPEAT_NONE);
            }
        }
        it = sources_.emplace(std::move(key), std::move(made)).first;
    }
    it->second->lastUsedFrame = frame;
    return it->second->image ? it->second.get() : nullptr;
}

pixman_image_t* SurfaceCompositor::destination(SDL_Surface* target) {
    // The image wraps the surface's own memory, so it can be kept only while the address, size,
    // pitch and format all match. A failed creation leaves target_ null, and the next call tries
    // again.
    if (target_ && targetPixels_ == target->pixels && targetWidth_ == target->w && targetHeight_ == target->h &&
        targetPitch_ == target->pitch && targetFormat_ == target->format->format)
        return target_;
    if (target_) pixman_image_unref(target_);
    target_ = pixman_image_create_bits(pixmanFormat(target->format->format), target->w, target->h,
                                       static_cast<uint32_t*>(target->pixels), target->pitch);
    targetPixels_ = target->pixels;
    targetWidth_ = target->w;
    targetHeight_ = target->h;
    targetPitch_ = target->pitch;
    targetFormat_ = target->format->format;
    return target_;
}

// True means the target is as it should be, also when there was nothing to show; false means the
// picture was not composited and the target's pixels are unchanged.
bool SurfaceCompositor::draw(SDL_Surface* target, const SDL_Rect& clip, const std::string& file,
                             const Affine& m, SDL_Color color, uint64_t frame) {
    if (!target || !supports(target->format->format)) return false;
    if (color.a == 0) return true;
    Source* s = source(file, {color.r, color.g, color.b, 255}, frame);
    if (!s) return false;
    // A zero determinant flattens the picture to a line or a point and has no inverse, so it must
    // be caught before the inversion below.
    if (m.determinant() == 0 || s->footprint.empty()) return true;  // nothing to show
    SDL_Rect box;
    bool finite = true;
    // A box that is merely empty leaves `finite` true, so a picture outside the clip counts as
    // done; only a transform without finite bounds is a failure.
    if (!reachedBox(*target, clip, m, *s, box, finite)) return finite;

    // pixman maps the surface's pixels back into the picture.
    pixman_f_transform_t forward{{{m.a, m.c, m.tx}, {m.b, m.d, m.ty}, {0, 0, 1}}}, back;
    pixman_transform_t fixedBack;
    // pixman's fixed-point matrix has 16 integer bits, so the conversion can fail where the
    // inversion succeeds: a picture shrunk 40000 times needs an inverse scale of 40000, past the
    // limit of 32767.
    if (!pixman_f_transform_invert(&back, &forward) || !pixman_transform_from_pixman_f_transform(&fixedBack, &back))
        return false;
    // The image is shared by every draw of this file and tint, so the transform of the previous
    // draw has to be replaced each time.
    pixman_image_set_transform(s->image, &fixedBack);
    pixman_image_t* mask = nullptr;
    if (color.a < 255 && !(mask = opacity(color.a))) return false;

    // The matrix is stored by rows and Affine lists its values by columns, hence the crossed
    // indices.
    const Affine pixelToTexel{back.m[0][0], back.m[1][0], back.m[0][1], back.m[1][1], back.m[0][2], back.m[1][2]};
    findBands(*s, pixelToTexel, box);
    if (bands_.empty()) return true;
    return compositeBands(target, *s, mask, box);
}

// Every pixel the picture's bilinear footprint reaches (half a texel past
// its edges), inside the clip; false when none is, or when the transform
// takes it to no finite place (then `finite` is false).
bool SurfaceCompositor::reachedBox(const SDL_Surface& target, const SDL_Rect& clip, const Affine& m,
                                   const Source& s, SDL_Rect& box, bool& finite) {
    SDL_Rect area{0, 0, target.w, target.h};
    if (!SDL_IntersectRect(&area, &clip, &area)) return false;
    // A picture 10 wide, unscaled at tx = 20, reaches from 19.5 to 30.5, which rounds outwards to
    // pixels 19 up to 31, a box 12 wide.
    const Bounds b = transformedBounds(m, -0.5, -0.5, s.width + 0.5, s.height + 0.5);
    finite = std::isfinite(b.xMin) && std::isfinite(b.yMin) && std::isfinite(b.xMax) && std::isfinite(b.yMax);
    if (!finite) return false;
    // Clamped while still a double, because converting a value outside int's range is undefined. A
    // picture wholly to one side has both ends clamped to the same edge, giving a width or height
    // of 0.
    auto within = [](double v, int from, int to) { return static_cast<int>(std::clamp<double>(v, from, to)); };
    const int x0 = within(std::floor(b.xMin), area.x, area.x + area.w);
    const int y0 = within(std::floor(b.yMin), area.y, area.y + area.h);
    box = {x0, y0, within(std::ceil(b.xMax), area.x, area.x + area.w) - x0,
           within(std::ceil(b.yMax), area.y, area.y + area.h) - y0};
    return box.w > 0 && box.h > 0;
}

pixman_image_t* SurfaceCompositor::opacity(Uint8 alpha) {
    pixman_image_t*& solid = opacity_[alpha];
    if (!solid) {
        // Multiplying by 257 spreads 8 bits over 16 exactly: 255 becomes 65535 and 128 becomes
        // 32896. The mask's colour stays 0 since only its alpha scales the source.
        const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
        solid = pixman_image_create_solid_fill(&colour);
    }
    return solid;
}

// A turned picture, or a round one, fills only part of its box; outside its
// footprint every sample is transparent and leaves the pixel as it is, so
// only bands of rows, each as wide as the footprint within it, are
// composited.
void SurfaceCompositor::findBands(const Source& s, const Affine& pixelToTexel, const SDL_Rect& box) {
    bands_.clear();
    for (int y = box.y; y < box.y + box.h; y += kBandRows) {
        const int end = std::min(y + kBandRows, box.y + box.h);
        // Starts inside out, so a band whose rows all miss the footprint ends with from >= to and
        // is left out. Rows spanning 30 to 50 and 28 to 52 give one band from 28 to 52, the right
        // end exclusive.
        int from = box.x + box.w, to = box.x;
        for (int row = y; row < end; ++row) {
            int a = 0, b = 0;
            s.footprint.rowSpan(pixelToTexel, row, a, b);
            if (a >= b) continue;
            from = std::min(from, a);
            to = std::max(to, b);
        }
        from = std::max(from, box.x);
        to = std::min(to, box.x + box.w);
        if (from < to) bands_.push_back({from, y, to, end});
    }
}

bool SurfaceCompositor::compositeBands(SDL_Surface* target, const Source& s, pixman_image_t* mask,
                                       const SDL_Rect& box) {
    pixman_region32_t region;
    if (!pixman_region32_init_rects(&region, bands_.data(), static_cast<int>(bands_.size()))) {
        pixman_region32_fini(&region);
        return false;
    }
    const bool lock = SDL_MUSTLOCK(target);
    bool drawn = false;
    if (!lock || SDL_LockSurface(target) == 0) {
        // Asked for only after locking, since SDL may change a surface's pixel address when it is
        // locked.
        if (pixman_image_t* dst = destination(target)) {
            if (pixman_image_set_clip_region32(dst, &region)) {
                // Source and destination start at the same box corner because the source's
                // transform takes surface coordinates, not texels.
                pixman_image_composite32(PIXMAN_OP_OVER, s.image, mask, dst, box.x, box.y, 0, 0, box.x, box.y,
                                         box.w, box.h);
                drawn = true;
            }
            // destination() keeps this image for later draws, which must not inherit this clip.
            pixman_image_set_clip_region32(dst, nullptr);
        }
        if (lock) SDL_UnlockSurface(target);
    }
    pixman_region32_fini(&region);
    return drawn;
}

void SurfaceCompositor::freeIdle(uint64_t frame, uint64_t maxIdleFrames) {
    for (auto it = sources_.begin(); it != sources_.end();) {
        // With a limit of 60, a source last used in frame 100 survives frame 160 and goes in frame
        // 161. The subtraction is unsigned, so `frame` must not be lower than the last used one.
        if (frame - it->second->lastUsedFrame > maxIdleFrames) it = sources_.erase(it);
        else ++it;
    }
}

void SurfaceCompositor::forget(const std::string& file) {
    for (auto it = sources_.begin(); it != sources_.end();) {
        // Drops the file under every tint. Checking for the zero byte after the name keeps "ab"
        // when "a" is forgotten.
        if (it->first.compare(0, file.size(), file) == 0 && it->first.size() > file.size() &&
            it->first[file.size()] == '\0')
            it = sources_.erase(it);
        else ++it;
    }
}

}  // namespace tb
