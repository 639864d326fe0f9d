// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/sdl_image_source.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tb {

namespace {

// SDL_image's PNG reader takes whatever a read gives and goes on: at the end
// of a file cut short in an ancillary chunk, libpng would read the same stale
// bytes as chunk after chunk for ever. Past its end this source gives 0xFF
// bytes instead, which no chunk length may be, so libpng stops with an error.
struct PaddedBytes {
    const std::string* bytes;
    Sint64 at = 0;
};

PaddedBytes& padded(SDL_RWops* rw) { return *static_cast<PaddedBytes*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL paddedSize(SDL_RWops* rw) { return static_cast<Sint64>(padded(rw).bytes->size()); }

Sint64 SDLCALL paddedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    PaddedBytes& p = padded(rw);
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? p.at : paddedSize(rw);
    if (from + offset < 0) return SDL_SetError("seek before the start of a picture");
    p.at = from + offset;
    return p.at;
}

size_t SDLCALL paddedRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    count = std::min(count, SIZE_MAX / size);
    PaddedBytes& p = padded(rw);
    const size_t wanted = size * count;
    const size_t end = p.bytes->size();
    const size_t from = static_cast<size_t>(std::min<Sint64>(p.at, static_cast<Sint64>(end)));
    const size_t have = std::min(wanted, end - from);
    std::memcpy(out, p.bytes->data() + from, have);
    std::memset(static_cast<char*>(out) + have, 0xFF, wanted - have);
    p.at += static_cast<Sint64>(wanted);
    return count;
}

size_t SDLCALL noWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int SDLCALL freeOnly(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SurfacePtr loadViaSdlImage(const std::string& bytes, std::string& why) {
    SurfacePtr loaded;
    if (hasPngSignature(bytes)) {
        PaddedBytes source{&bytes};
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) {
            why = SDL_GetError();
            return nullptr;
        }
        rw->size = paddedSize;
        rw->seek = paddedSeek;
        rw->read = paddedRead;
        rw->write = noWrite;
        rw->close = freeOnly;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &source;
        loaded.reset(IMG_LoadPNG_RW(rw));
        SDL_RWclose(rw);
    } else {
        // libjpeg ends a stream cut short itself.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        loaded.reset(rw ? IMG_LoadJPG_RW(rw) : nullptr);
        if (rw) SDL_RWclose(rw);
    }
    if (!loaded) why = IMG_GetError();
    return loaded;
}

}  // namespace tb
