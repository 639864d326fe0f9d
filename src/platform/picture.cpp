// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture.h"

#include <atomic>

namespace tb {

namespace {

// Makes pictures either with zeroed pixels or with a holder that pixels() reads into rgba on first
// use. Both kinds take their id from one atomic counter, so threads never share one, and it starts
// at 1, leaving 0 for a picture not made here.
uint64_t newPictureId() {
    static std::atomic<uint64_t> nextId{1};
    return nextId++;
}

}  // namespace

std::shared_ptr<Picture> Picture::make(int width, int height) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    p->id = newPictureId();
    return p;
}

std::shared_ptr<Picture> Picture::makeHeld(int width, int height, std::unique_ptr<Held> held) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->id = newPictureId();
    p->held = std::move(held);
    return p;
}

const std::vector<uint8_t>& Picture::pixels() const {
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    // A full-sized buffer means the pixels are present: 2 by 3 needs 24 bytes.
    if (rgba.size() == bytes || width <= 0 || height <= 0) return rgba;
    rgba.assign(bytes, 0);
    // A failed read may leave partial data, so the buffer is blanked; its full size also means no
    // later retry.
    if (held && !held->readInto(rgba, width, height)) rgba.assign(bytes, 0);
    return rgba;
}

}  // namespace tb
