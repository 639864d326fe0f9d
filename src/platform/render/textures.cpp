#include "platform/render/textures.h"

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
    return out;
}

CachedTexture loadImageTexture(SDL_Renderer* renderer, const std::string& file, const Diagnostics& diagnostics) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        ModuleDiagnostics(diagnostics, "textures: ").print("Cannot read picture " + file + ": " + IMG_GetError());
        return {};
    }
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || loaded->format->palette;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    bool opaque = true;
    if (hasAlpha) {
        for (int y = 0; y < rgba->h && opaque; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                if (row[x * 4 + 3] != 255) {
                    opaque = false;
                    break;
                }
        }
        bleedIntoTransparent(rgba);
    }
    CachedTexture out = textureFromSurface(renderer, rgba);
    out.opaque = opaque && out.texture;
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
