// Drawing the tree into a picture in memory, and writing pictures as PNGs.
#include <cstring>

#include <SDL_image.h>

#include "platform/render/scene_renderer.h"

namespace tb {

std::shared_ptr<Picture> renderToPicture(const DisplayObject& stage, const ScreenLayout& layout, ImageFiles& images,
                                         FontLibrary& fonts, const Diagnostics& diagnostics,
                                         const RenderSettings& settings) {
    auto picture = Picture::make(layout.pixelWidth, layout.pixelHeight);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, layout.pixelWidth, layout.pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return picture;
    if (SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface)) {
        {
            SceneRenderer scene(renderer, images, fonts, diagnostics, settings);
            scene.draw(stage, layout);
            SDL_RenderFlush(renderer);
        }
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        const size_t rowBytes = static_cast<size_t>(layout.pixelWidth) * 4;
        for (int y = 0; y < layout.pixelHeight; ++y)
            std::memcpy(picture->rgba.data() + y * rowBytes, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        rowBytes);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return picture;
}

bool savePng(const Picture& picture, const std::string& file) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgba.data()), picture.width,
                                                              picture.height, 32, picture.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace tb
