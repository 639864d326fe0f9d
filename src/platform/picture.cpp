#include "platform/picture.h"

#include <atomic>

namespace tb {

std::shared_ptr<Picture> Picture::make(int width, int height) {
    static std::atomic<uint64_t> nextId{1};
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    p->id = nextId++;
    return p;
}

}  // namespace tb
