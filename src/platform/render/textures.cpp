#include "platform/render/textures.h"

#include <algorithm>

#include <SDL_image.h>

namespace tb {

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

AlphaCoverage scanAlpha(const uint8_t* rgba, int width, int height, int pitch) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    bool opaque = width > 0 && height > 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            const uint8_t a = row[static_cast<size_t>(x) * 4 + 3];
            if (a != 255) opaque = false;
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    AlphaCoverage out;
    out.opaque = opaque;
    if (x1 >= 0) out.visible = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return out;
}

namespace {

// The visible box grown by one texel on each side, within the picture.
SDL_Rect withMargin(const SDL_Rect& box, int width, int height) {
    const int x0 = std::max(0, box.x - 1), y0 = std::max(0, box.y - 1);
    const int x1 = std::min(width, box.x + box.w + 1), y1 = std::min(height, box.y + box.h + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

CachedTexture loadImageTexture(SDL_Renderer* renderer, const std::string& file, const Diagnostics& diagnostics,
                               PictureUpload upload) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        ModuleDiagnostics(diagnostics, "textures: ").print("Cannot read picture " + file + ": " + IMG_GetError());
        return {};
    }
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || loaded->format->palette;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    if (hasAlpha) bleedIntoTransparent(rgba);
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const AlphaCoverage coverage = scanAlpha(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    const SDL_Rect held = upload == PictureUpload::whole ? SDL_Rect{0, 0, rgba->w, rgba->h}
                                                         : withMargin(coverage.visible, rgba->w, rgba->h);
    CachedTexture out;
    if (held.w > 0 && held.h > 0) {
        // A view of the held part, uploaded the way a whole picture is.
        auto* first = static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(held.y) * rgba->pitch + held.x * 4;
        if (SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(first, held.w, held.h, 32, rgba->pitch,
                                                                   SDL_PIXELFORMAT_RGBA32)) {
            out = textureFromSurface(renderer, part);
            SDL_FreeSurface(part);
        }
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    out.width = rgba->w;
    out.height = rgba->h;
    out.visible = held;
    out.holdsVisibleOnly = upload == PictureUpload::visibleBox;
    out.opaque = coverage.opaque;
    SDL_FreeSurface(rgba);
    return out;
}

CachedTexture textureFromPicture(SDL_Renderer* renderer, const Picture& picture) {
    CachedTexture out;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4)
        return out;
    out.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width,
                                    picture.height);
    if (!out.texture) return out;
    SDL_UpdateTexture(out.texture, nullptr, picture.rgba.data(), picture.width * 4);
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    out.width = picture.width;
    out.height = picture.height;
    out.visible = {0, 0, picture.width, picture.height};
    out.opaque = scanAlpha(picture.rgba.data(), picture.width, picture.height, picture.width * 4).opaque;
    return out;
}

SDL_Surface* loadMaskCoverage(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "Cannot read mask %s: %s", file.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x, p += 4) {
            // Rec. 601 brightness, in whole numbers.
            const int brightness = (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;
            const auto coverage = static_cast<uint8_t>((brightness * p[3] + 127) / 255);
            p[0] = p[1] = p[2] = coverage;
            p[3] = 255;
        }
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return rgba;
}

SDL_Rect fullCoverageRectangle(const SDL_Surface* s) {
    // The box of the full pixels, then every pixel checked against it.
    const auto* base = static_cast<const uint8_t*>(s->pixels);
    auto grey = [&](int x, int y) { return base[static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4]; };
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (grey(x, y) == 255) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = y;
            }
    if (x1 < 0) return {0, 0, 0, 0};
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (grey(x, y) != (inside ? 255 : 0)) return {0, 0, 0, 0};
        }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void invertGrey(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x, p += 4) p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - p[0]);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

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
            if (n == 0) continue;
            p[0] = static_cast<uint8_t>(r / n);
            p[1] = static_cast<uint8_t>(g / n);
            p[2] = static_cast<uint8_t>(b / n);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace tb
